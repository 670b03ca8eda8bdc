#include "app/CoordinatorMembers.h"

#include "activation/ActionQueue.h"
#include "activation/ActivationRecorder.h"
#include "activation/DeactivationAction.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/FontRepo.h"
#include "storage/TagAttachRepo.h"
#include "storage/TagRepo.h"

namespace glyphora {

FontDelegate::FontDelegate(std::shared_ptr<MainStorage> storage, std::shared_ptr<Alerting> alerter,
                           std::shared_ptr<Activator> activator)
    : storage_(std::move(storage)), alerter_(std::move(alerter)), activator_(std::move(activator))
{
}

void FontDelegate::clear(const Tag& tag, std::function<void()> completion)
{
    // Only the activation tags are cleared so far: the other tags are taken
    // off by the tag commands, which come with the font context menu.
    if (tag != Tag::tempActive() && tag != Tag::active()) {
        Support::logger().warning({"Cannot clear tag", tag.id()});
        DispatchQueue::main().async(std::move(completion));
        return;
    }
    auto action = std::make_shared<DeactivationAction>(std::make_shared<ActivationRecorder>(), activator_, alerter_,
                                                       /*silent*/ true);
    action->onDone = std::move(completion);
    actionQueue().async([action, tag] {
        std::vector<ManagedFont> fonts;
        try {
            auto db = Database::open();
            if (auto stored = TagRepo(db).tag(tag.id())) {
                auto tagged = FontRepo(db).results(*stored);
                for (std::size_t index = 0; index < tagged->count(); ++index)
                    fonts.push_back((*tagged)[index]);
            }
        } catch (const std::exception& error) {
            Support::logger().error({"Could not read fonts to clear", tag.id(), error.what()});
        }
        action->deactivate(fonts);
    });
}

void FontDelegate::apply(const Tag& tag, const std::vector<std::string>& fontIDs)
{
    const bool attach = tag.kind() != Tag::Kind::inverse;
    const Tag target = attach ? tag : *tag.inner();
    if (!target.isOwnedByUser()) {
        Support::logger().warning({"Cannot apply tag", tag.id()});
        return;
    }
    if (fontIDs.empty())
        return;
    actionQueue().async([name = target.name(), attach, fontIDs] {
        try {
            auto db = Database::open();
            const auto fonts = FontRepo(db).fonts(fontIDs);
            TagAttachRepo(db).attach({{name, attach}}, fonts);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not apply tag", name, error.what()});
        }
    });
}

void AutoActivationManager::start(const std::vector<std::string>& apps, std::optional<bool> installScripts)
{
    (void)installScripts;
    running_ = apps;
}

void AutoActivationManager::stop()
{
    running_.clear();
}

} // namespace glyphora
