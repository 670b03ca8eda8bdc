#include "activation/ActivationAction.h"

#include "activation/ActionQueue.h"
#include "activation/ActivationTags.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Preferences.h"
#include "foundation/SuppressedAlerts.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/ModelResolver.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>

namespace glyphora {

namespace {

std::string joinParagraphs(const std::vector<std::string>& paragraphs)
{
    std::string text;
    for (const std::string& paragraph : paragraphs) {
        if (!text.empty())
            text += "\n\n";
        text += paragraph;
    }
    return text;
}

} // namespace

const std::string& ActivationAction::activateTitle()
{
    static const std::string title = tr("context.activate", "Activate", "Command that activates fonts");
    return title;
}

const std::string& ActivationAction::activateTemporarilyTitle()
{
    static const std::string title =
        tr("context.activate.temporarily", "Activate Temporarily", "Command that activates fonts until logout");
    return title;
}

const std::string& ActivationAction::deactivateTitle()
{
    static const std::string title = tr("context.deactivate", "Deactivate", "Command that deactivates fonts");
    return title;
}

ActivationAction::ActivationAction(std::shared_ptr<ActivationRecorder> tagger, std::shared_ptr<Activating> activator,
                                   std::shared_ptr<Alerting> alerter, Suppression suppress,
                                   std::optional<DatabaseConfiguration> configuration)
    : tagger_(std::move(tagger)), activator_(std::move(activator)), alerter_(std::move(alerter)),
      suppress_(suppress), configuration_(std::move(configuration))
{
}

FontsResolvable ActivationAction::handleOf(const std::vector<ManagedFont>& fonts) const
{
    return FontsResolvable(ModelResolver(configuration_).resolvable(fonts));
}

void ActivationAction::callOnDone()
{
    if (onDone)
        DispatchQueue::main().async([self = shared_from_this()] { self->onDone(); });
}

void ActivationAction::activate(FontsResolvable fonts, const std::string& tagName)
{
    if (tagName != activationtags::active && tagName != activationtags::tempActive) {
        callOnDone();
        return;
    }
    actionQueue().async([self = shared_from_this(), fonts = std::move(fonts), tagName] {
        std::vector<ManagedFont> list;
        try {
            list = resolvedFonts(fonts);
        } catch (const std::exception& error) {
            Support::logger().error({"Could not resolve fonts for apply", error.what()});
            self->callOnDone();
            return;
        }
        if (list.size() >= confirmFrom && self->suppress_ == Suppression::none && !isSuppressed("activate.many")) {
            self->confirmActivating(list, [self, tagName](ConfirmAnswer answer) {
                self->answered(std::move(answer), tagName);
            });
        } else {
            self->answered(std::move(list), tagName);
        }
    });
}

void ActivationAction::confirmActivating(const std::vector<ManagedFont>& fonts,
                                         std::function<void(ConfirmAnswer)> answer)
{
    const std::size_t count = fonts.size();
    DispatchQueue::main().async([self = shared_from_this(), handle = handleOf(fonts), count,
                                 answer = std::move(answer)]() mutable {
        Alert alert;
        alert.messageText =
            formatLocalized(tr("activation.confirm.title", "Are you sure you want to activate %d fonts?",
                               "Question before activating many fonts"),
                            {std::to_string(count)});
        if (count >= informativeFrom)
            alert.informativeText = tr(
                "activation.confirm.message",
                "Activated fonts take up some system resources and having too many fonts active at once may slow "
                "down your computer. It is recommended to activate only the fonts you need.",
                "Warning before activating very many fonts");
        alert.style = Alert::Style::warning;
        alert.showsSuppressionButton = true;
        alert.buttons = {activateTitle(), tr("confirm.cancel", "Cancel", "Button that cancels")};
        self->alerter_->show(alert, std::nullopt,
                             [self, handle = std::move(handle), answer = std::move(answer)](AlertResponse response) {
                                 if (response.suppressionChecked)
                                     addSuppressed("activate.many");
                                 const bool confirmed = response.code == AlertResponse::firstButton;
                                 actionQueue().async([handle, answer, confirmed] {
                                     std::vector<ManagedFont> list;
                                     try {
                                         list = resolvedFonts(handle);
                                     } catch (const std::exception& error) {
                                         Support::logger().error({"Could not resolve font references", error.what()});
                                         answer(ConfirmError::unexpected);
                                         return;
                                     }
                                     if (confirmed)
                                         answer(std::move(list));
                                     else
                                         answer(ConfirmError::cancelled);
                                 });
                             });
    });
}

void ActivationAction::answered(ConfirmAnswer answer, const std::string& tagName)
{
    if (const auto* error = std::get_if<ConfirmError>(&answer)) {
        Support::logger().info({"Activating cancelled", tagName,
                                *error == ConfirmError::cancelled ? "cancelled" : "unexpected"});
        callOnDone();
        return;
    }
    auto fonts = std::get<std::vector<ManagedFont>>(std::move(answer));
    Support::logger().info({"Activating", tagName, fonts.size()});
    const bool temporarily = tagName == activationtags::tempActive;
    auto self = shared_from_this();
    activator_->activate(
        fonts, temporarily,
        suppress_ == Suppression::none ? ConflictResolutionOption::stop : ConflictResolutionOption::skip,
        [self, fonts, temporarily, tagName](ActivationResult result) {
            if (self->suppress_ == Suppression::none && !result.conflicts.empty()) {
                self->resolveConflicts(result, fonts,
                                       [self, temporarily, tagName](ConflictResolutionOption option,
                                                                    std::vector<ManagedFont> list) {
                                           self->activator_->activate(list, temporarily, option,
                                                                      [self, tagName](ActivationResult second) {
                                                                          self->handle(second, tagName);
                                                                      });
                                       });
            } else {
                self->handle(result, tagName);
            }
        });
}

void ActivationAction::resolveConflicts(const ActivationResult& result, const std::vector<ManagedFont>& fonts,
                                        Continuation continuation)
{
    ConflictInfo info = activator_->conflictInfo(result);
    if (info.resolvable.empty()) {
        continuation(ConflictResolutionOption::skip, fonts);
        return;
    }
    std::vector<std::string> names;
    for (const FontConflict& pair : info.resolvable)
        names.push_back(pair.font.name);
    DispatchQueue::main().async([self = shared_from_this(), names, handle = handleOf(fonts),
                                 continuation = std::move(continuation)]() mutable {
        self->shouldResolve(names, std::move(handle), std::move(continuation));
    });
}

void ActivationAction::shouldResolve(const std::vector<std::string>& conflicts, FontsResolvable from,
                                     Continuation answer)
{
    Alert alert;
    alert.messageText = tr("activation.conflict.title", "Replace duplicate fonts?", "Question about active duplicates");
    alert.informativeText = tr("activation.conflict.description",
                               "Duplicate fonts with the same name cannot be active at the same time. Would you like "
                               "to deactivate and replace the following already active fonts?",
                               "Explains the replacement of active duplicates");
    alert.style = Alert::Style::warning;
    if (!conflicts.empty()) {
        std::vector<std::string> lines;
        for (const std::string& name : conflicts)
            lines.push_back("\U0001F504 " + name);
        alert.listAccessory = lines;
    }
    alert.buttons = {tr("activation.conflict.continue", "Replace", "Button that replaces active duplicates"),
                     tr("activation.conflict.cancel", "Skip", "Button that skips fonts with active duplicates")};
    const std::size_t count = conflicts.size();
    alerter_->show(alert, std::nullopt,
                   [self = shared_from_this(), from = std::move(from), answer = std::move(answer),
                    count](AlertResponse response) {
                       const bool replace = response.code == AlertResponse::firstButton;
                       Support::logger().info({"Resolving conflicts", replace, count});
                       actionQueue().async([self, from, answer, replace] {
                           std::vector<ManagedFont> list;
                           try {
                               list = resolvedFonts(from);
                           } catch (const std::exception& error) {
                               Support::logger().error({"Could not resolve font references", error.what()});
                               self->callOnDone();
                               return;
                           }
                           answer(replace ? ConflictResolutionOption::resolve : ConflictResolutionOption::skip,
                                  std::move(list));
                       });
                   });
}

std::vector<std::string> ActivationAction::checkType1(const std::vector<ManagedFont>& fonts)
{
    if (suppress_ != Suppression::none || isSuppressed("activate.ps1"))
        return {};
    std::vector<std::string> names;
    try {
        FeatureRepo repo(TagRepo::openDatabase(configuration_));
        for (const ManagedFont& font : fonts)
            if (repo.hasFeature(font, "Type1"))
                names.push_back(font.name);
    } catch (const std::exception&) {
        return {};
    }
    return names;
}

void ActivationAction::handle(const ActivationResult& result, const std::string& tagName)
{
    Support::logger().info({"Activated", result.description()});
    std::vector<std::string> successNames = namesOf(result.success);
    std::vector<std::string> failed
        = suppress_ == Suppression::all ? std::vector<std::string> {} : namesOf(result.failed);
    std::vector<std::string> skipped;
    std::vector<std::string> conflicts;
    std::vector<std::string> protectedNames;
    if (suppress_ == Suppression::none) {
        if (!isSuppressed("activate.dups"))
            skipped = namesOf(result.duplicates);
        ConflictInfo info = activator_->conflictInfo(result);
        conflicts = namesOf(info.unknown);
        if (result.conflictResolution)
            for (const FontConflict& pair : info.resolvable)
                conflicts.push_back(pair.font.name);
        for (const FontConflict& pair : info.protectedFonts)
            protectedNames.push_back(pair.font.name);
    }
    std::vector<std::string> type1 = checkType1(result.success);

    try {
        ActivationRecorder::ActivationMeta meta(tagName == activationtags::tempActive);
        std::vector<ManagedFont> cleared;
        if (result.conflictResolution && !result.conflictResolution->success.empty()) {
            FontRepo repo(TagRepo::openDatabase(configuration_));
            std::vector<std::string> paths;
            for (const FontConflict& pair : result.conflictResolution->success)
                paths.push_back(ManagedBookmark::pathOf(pair.conflict));
            cleared = repo.fontsInBookmarkPaths(paths)->objects();
        }
        tagger_->recordActivation(result.success, meta, cleared);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not update activation tags", error.what(), loggableList(successNames)});
    }

    DispatchQueue::main().async([self = shared_from_this(), failed, skipped, conflicts, protectedNames, type1] {
        self->showReport(failed, skipped, conflicts, protectedNames, type1, [self] {
            if (self->onDone)
                self->onDone();
        });
    });
}

void ActivationAction::showReport(const std::vector<std::string>& failed, const std::vector<std::string>& skipped,
                                  const std::vector<std::string>& conflicts,
                                  const std::vector<std::string>& protectedNames,
                                  const std::vector<std::string>& type1, std::function<void()> then)
{
    std::vector<std::string> lines;
    for (const auto& name : failed)
        lines.push_back("\u26A0\uFE0F " + name + " (failed)");
    for (const auto& name : protectedNames)
        lines.push_back("\U0001F6AB " + name + " (protected)");
    for (const auto& name : conflicts)
        lines.push_back("\u2694\uFE0F " + name + " (conflict)");
    for (const auto& name : skipped)
        lines.push_back("\u23ED " + name + " (skipped)");
    for (const auto& name : type1)
        lines.push_back("\U0001F570\uFE0F " + name + " (PS1)");
    if (lines.empty()) {
        then();
        return;
    }

    const bool f = !failed.empty(), s = !skipped.empty(), c = !conflicts.empty(), p = !protectedNames.empty(),
               t = !type1.empty();
    const std::string failedTitle =
        tr("activation.failed.title", "Some fonts were not activated", "Report after activating");
    Alert alert;
    std::optional<std::string> suppression;
    if (f) {
        alert.messageText = failedTitle;
    } else if (s && !c && !p && !t) {
        alert.messageText = failedTitle;
        suppression = "activate.dups";
    } else if (s || c || (p && t)) {
        alert.messageText = failedTitle;
    } else if (p) {
        alert.messageText = tr("activation.conflict.protected.title", "Cannot replace system fonts",
                               "Report when active duplicates are system fonts");
    } else {
        alert.messageText = tr("activation.ps1.confirm.title",
                               "PostScript Type 1 fonts may not be available in all apps",
                               "Report after activating PostScript Type 1 fonts");
        suppression = "activate.ps1";
    }
    std::vector<std::string> paragraphs;
    if (p)
        paragraphs.push_back(tr("activation.conflict.protected.description",
                                "Duplicate fonts cannot be active at the same time. Some duplicate fonts are "
                                "protected system fonts and cannot be replaced by other fonts with the same name.",
                                "Explains protected duplicates"));
    if (s)
        paragraphs.push_back(tr("activation.duplicates.description",
                                "Skipped fonts were not activated due to another duplicate font being activated "
                                "instead.",
                                "Explains skipped duplicates"));
    if (t)
        paragraphs.push_back(tr("activation.ps1.description",
                                "Older PostScript Type 1 fonts are activated but may not show up in all "
                                "programs: many programs no longer support them.",
                                "Explains PostScript Type 1 fonts"));
    alert.informativeText = joinParagraphs(paragraphs);
    alert.style = Alert::Style::warning;
    alert.listAccessory = lines;
    alert.showsSuppressionButton = suppression.has_value();
    alerter_->show(alert, std::nullopt, [suppression](AlertResponse response) {
        if (suppression && response.suppressionChecked)
            addSuppressed(*suppression);
    });
    // A sheet lets the work go on while it is up; a modal alert has ended by now.
    then();
}

} // namespace glyphora
