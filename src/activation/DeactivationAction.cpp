#include "activation/DeactivationAction.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"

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
    // Switching a face off means other programs no longer offer its name: the
    // same face in other files beside it (a system's Type 1 and OpenType
    // copies) goes off with it, and the user hears of a file that stays on.
    std::vector<ServedElsewhere> served;
    try {
        served = activator_->switchOffNamesakes(result.success);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not switch off files of the same name", error.what()});
    }
    if (!served.empty())
        Support::logger().warning({"Still served by other files", static_cast<int>(served.size())});
    if (silent_)
        served.clear();
    if (!result.success.empty() || !result.alreadyInactive.empty()) {
        std::vector<ManagedFont> fonts = result.success;
        fonts.insert(fonts.end(), result.alreadyInactive.begin(), result.alreadyInactive.end());
        try {
            tagger_->removeActivation(fonts);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not remove active tag from", loggableList(namesOf(result.success)), error.what()});
        }
    }
    DispatchQueue::main().async([self = shared_from_this(), protectedNames, failedNames, served] {
        if (!self->silent_)
            self->showAlert(protectedNames, failedNames, served);
        if (self->onDone)
            self->onDone();
    });
}

void DeactivationAction::showAlert(const std::vector<std::string>& protectedNames,
                                   const std::vector<std::string>& failedNames,
                                   const std::vector<ServedElsewhere>& served)
{
    if (protectedNames.empty() && failedNames.empty()) {
        if (!served.empty())
            showServedElsewhere(served);
        return;
    }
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
    for (const std::string& line : servedLines(served))
        lines.push_back(line);
    alert.style = Alert::Style::warning;
    alert.listAccessory = lines;
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
}

std::vector<std::string> DeactivationAction::servedLines(const std::vector<ServedElsewhere>& served)
{
    std::vector<std::string> lines;
    for (const ServedElsewhere& namesake : served)
        lines.push_back("\u2139\uFE0F " +
                        formatLocalized(tr("deactivation.servedElsewhere.line", "%@ (still served by %@)",
                                           "A deactivated font's name and a file outside the library that still "
                                           "provides it to other programs"),
                                        {namesake.name, namesake.file.string()}));
    return lines;
}

void DeactivationAction::showServedElsewhere(const std::vector<ServedElsewhere>& served)
{
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = tr("deactivation.servedElsewhere.title", "Other programs still offer some of these fonts",
                           "Report after deactivating fonts whose names other files still provide");
    alert.informativeText =
        tr("deactivation.servedElsewhere.description",
           "The fonts are deactivated, but files outside the library that Glyphora cannot switch off provide the "
           "same names:",
           "Introduces the list of files that still provide deactivated fonts' names");
    alert.listAccessory = servedLines(served);
    alerter_->show(alert, std::nullopt, [](AlertResponse) {});
}

} // namespace glyphora
