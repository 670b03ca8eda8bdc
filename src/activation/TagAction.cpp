#include "activation/TagAction.h"

#include "activation/ActionQueue.h"
#include "activation/ActivationTags.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"

namespace glyphora {

namespace {

std::vector<std::string> describe(const std::vector<TagAction::Tag>& tags)
{
    std::vector<std::string> texts;
    for (const auto& tag : tags)
        texts.push_back(tag.shouldBeAttached ? tag.name : "inverse(" + tag.name + ")");
    return texts;
}

} // namespace

TagAction::TagAction(UsableTest isUsableByUser, std::optional<DatabaseConfiguration> configuration)
    : isUsableByUser_(std::move(isUsableByUser)), configuration_(std::move(configuration))
{
}

bool TagAction::accepts(const Tag& tag) const
{
    if (tag.name == activationtags::active)
        return false;
    if (tag.name == activationtags::tempActive)
        return !tag.shouldBeAttached;
    return isUsableByUser_ && isUsableByUser_(tag);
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
        TagAttachRepo(configuration_ ? Database::open(*configuration_) : Database::open()).attach(tags, fonts);
    } catch (const std::exception& error) {
        std::vector<std::string> names;
        for (const ManagedFont& font : fonts)
            names.push_back(font.name);
        Support::logger().error({"Could not apply tags", error.what(), describe(tags), "to", names});
    }
}

} // namespace glyphora
