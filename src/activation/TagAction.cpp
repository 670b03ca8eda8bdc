#include "activation/TagAction.h"

#include "activation/ActionQueue.h"
#include "activation/Activating.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/TagAttachRepo.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

namespace {

std::vector<std::string> describe(const std::vector<Tag>& tags)
{
    std::vector<std::string> texts;
    for (const auto& tag : tags)
        texts.push_back(tag.id());
    return texts;
}

// A plain tag is attached; an inverse one, however deeply inverted, takes
// its innermost tag away.
std::vector<TagAttachRepo::AttachableTag> attachable(const std::vector<Tag>& tags)
{
    std::vector<TagAttachRepo::AttachableTag> list;
    for (const Tag& tag : tags)
        list.push_back({tag.uninverted().name(), tag.kind() != Tag::Kind::inverse});
    return list;
}

} // namespace

TagAction::TagAction(std::optional<DatabaseConfiguration> configuration) : configuration_(std::move(configuration))
{
}

bool TagAction::accepts(const Tag& tag) const
{
    // The activation tags themselves belong to the activate and deactivate commands.
    return tag.isUsableByUser() && tag.kind() != Tag::Kind::active && tag.kind() != Tag::Kind::tempActive;
}

void TagAction::apply(const std::vector<Tag>& tags, FontsResolvable fonts, std::function<void()> callback)
{
    for (const Tag& tag : tags) {
        if (!accepts(tag)) {
            Support::logger().error({"Cannot apply tags that are not usable by user", describe(tags)});
            return;
        }
    }
    actionQueue().async([self = shared_from_this(), tags, fonts = std::move(fonts), callback = std::move(callback)] {
        std::vector<ManagedFont> list;
        try {
            list = resolvedFonts(fonts);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not resolve fonts for apply", error.what()});
            return;
        }
        self->applySafe(tags, list);
        if (callback)
            DispatchQueue::main().async(callback);
    });
}

void TagAction::applySafe(const std::vector<Tag>& tags, const std::vector<ManagedFont>& fonts) const
{
    Support::logger().info({"Applying", fonts.size(), describe(tags)});
    try {
        TagAttachRepo(TagRepo::openDatabase(configuration_)).attach(attachable(tags), fonts);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not apply tags", error.what(), describe(tags), "to", loggableList(namesOf(fonts))});
    }
}

} // namespace glyphora
