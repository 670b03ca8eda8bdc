#include "activation/DeactivationAction.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "platform/dispatch/DispatchQueue.h"

namespace glyphora {

DeactivationAction::DeactivationAction(std::shared_ptr<ActivationRecorder> tagger, std::shared_ptr<Activating> activator,
                                       std::shared_ptr<Alerting> alerter, bool silent)
    : tagger_(std::move(tagger)), activator_(std::move(activator)), alerter_(std::move(alerter)), silent_(silent)
{
}

void DeactivationAction::finish()
{
    if (onDone)
        DispatchQueue::main().async([self = shared_from_this()] { self->onDone(); });
}

void DeactivationAction::deactivate(const FontsResolvable& fonts)
{
    std::vector<ManagedFont> resolved;
    try {
        resolved = resolvedFonts(fonts);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not resolve fonts for apply", error.what()});
        finish();
        return;
    }
    deactivate(resolved);
}

void DeactivationAction::deactivate(const std::vector<ManagedFont>& resolved)
{
    Support::logger().info({"Deactivating", resolved.size()});
    activator_->deactivate(resolved, [self = shared_from_this()](DeactivationResult result) { self->handle(result); });
}

void DeactivationAction::handle(const DeactivationResult& result)
{
    Support::logger().info({"Deactivated", result.description()});
    std::vector<std::string> protectedNames = silent_ ? std::vector<std::string>{} : namesOf(result.protectedFonts);
    std::vector<std::string> failedNames = silent_ ? std::vector<std::string>{} : namesOf(result.failed);
    if (!result.success.empty() || !result.alreadyInactive.empty()) {
        std::vector<ManagedFont> fonts = result.success;
        fonts.insert(fonts.end(), result.alreadyInactive.begin(), result.alreadyInactive.end());
        try {
            tagger_->removeActivation(fonts);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not remove active tag from", loggableList(namesOf(result.success)), error.what()});
        }
    }
    DispatchQueue::main().async([self = shared_from_this(), protectedNames, failedNames] {
        if (!self->silent_)
            self->showAlert(protectedNames, failedNames);
        if (self->onDone)
            self->onDone();
    });
}

void DeactivationAction::showAlert(const std::vector<std::string>& protectedNames,
                                   const std::vector<std::string>& failedNames)
{
    if (protectedNames.empty() && failedNames.empty())
        return;
    Support::logger().warning({"Cannot deactivate fonts", "protected", loggableList(protectedNames), "failed", loggableList(failedNames)});
    Alert alert;
    if (protectedNames.empty() || !failedNames.empty())
        alert.messageText =
            tr("deactivation.failed.title", "Some fonts were not deactivated", "Report after deactivating");
    else
        alert.messageText = tr("deactivation.protected.title", "Cannot deactivate system fonts",
                               "Report after deactivating system fonts");
    if (!protectedNames.empty())
        alert.informativeText = tr("deactivation.protected.description",
                                   "The following system fonts are protected and cannot be deactivated:",
                                   "Introduces the list of protected fonts");
    std::vector<std::string> lines;
    for (const std::string& name : failedNames)
        lines.push_back("\u26A0\uFE0F " + name + " (failed)");
    for (const std::string& name : protectedNames)
        lines.push_back("\U0001F6AB " + name + " (protected)");
    alert.style = Alert::Style::warning;
    alert.listAccessory = lines;
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
}

} // namespace glyphora
