#include "fileops/TagDispatch.h"

#include "activation/ActionQueue.h"
#include "activation/ActivationRecorder.h"

namespace glyphora {

TagCommand tagCommandFor(const Tag& tag)
{
    if (tag.kind() == Tag::Kind::active || tag.kind() == Tag::Kind::tempActive)
        return TagCommand::activate;
    if (tag.kind() == Tag::Kind::inverse) {
        const Tag::Kind inner = tag.inner()->kind();
        if (inner == Tag::Kind::active || inner == Tag::Kind::tempActive)
            return TagCommand::deactivate;
    }
    return TagCommand::tag;
}

TagDispatch::Runners TagDispatch::Runners::standard()
{
    Runners runners;
    runners.activate = [](const std::shared_ptr<ActivationAction>& action, FontsResolvable fonts,
                          const std::string& tagName) { action->activate(std::move(fonts), tagName); };
    runners.deactivate = [](const std::shared_ptr<DeactivationAction>& action, FontsResolvable fonts) {
        // The command resolves the fonts on the queue it is run on.
        actionQueue().async([action, fonts = std::move(fonts)] { action->deactivate(fonts); });
    };
    runners.tag = [](const std::shared_ptr<TagAction>& action, const Tag& tag, FontsResolvable fonts,
                     std::function<void()> completion) { action->apply({tag}, std::move(fonts), std::move(completion)); };
    return runners;
}

TagDispatch::TagDispatch(std::shared_ptr<Activating> activator, std::shared_ptr<Alerting> alerter,
                         std::optional<DatabaseConfiguration> configuration, Runners runners)
    : activator_(std::move(activator)), alerter_(std::move(alerter)), configuration_(std::move(configuration)),
      runners_(std::move(runners))
{
}

void TagDispatch::apply(const Tag& tag, FontsResolvable fonts, bool quiet, std::function<void()> completion) const
{
    switch (tagCommandFor(tag)) {
    case TagCommand::activate: {
        auto action = std::make_shared<ActivationAction>(
            std::make_shared<ActivationRecorder>(configuration_), activator_, alerter_,
            quiet ? ActivationAction::Suppression::all : ActivationAction::Suppression::none, configuration_);
        action->onDone = std::move(completion);
        runners_.activate(action, std::move(fonts), tag.name());
        return;
    }
    case TagCommand::deactivate: {
        auto action = std::make_shared<DeactivationAction>(std::make_shared<ActivationRecorder>(configuration_),
                                                           activator_, alerter_, quiet);
        action->onDone = std::move(completion);
        runners_.deactivate(action, std::move(fonts));
        return;
    }
    case TagCommand::tag:
        runners_.tag(std::make_shared<TagAction>(configuration_), tag, std::move(fonts), std::move(completion));
        return;
    }
}

void TagDispatch::applyToIDs(const Tag& tag, std::vector<std::string> fontIDs, bool quiet,
                             std::function<void()> completion) const
{
    apply(tag, DatabaseIDResolver<ManagedFont>(std::move(fontIDs), configuration_), quiet, std::move(completion));
}

} // namespace glyphora
