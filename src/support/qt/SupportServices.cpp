#include "support/qt/SupportServices.h"

#include "foundation/AttentionManager.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/ServiceSettings.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "support/HelpPages.h"
#include "support/SystemInfo.h"
#include "support/qt/FeedbackWindow.h"
#include "support/qt/IntroWindow.h"
#include "support/qt/UpdateOffer.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowPlacer.h"
#include "window/VersionChecker.h"

#include <QApplication>
#include <QWidget>

namespace glyphora {

SupportServices::SupportServices(Hooks hooks)
    : hooks_(std::move(hooks)), feedbackReporter_(std::make_shared<FeedbackReporter>()),
      issueReporter_(std::make_shared<FeedbackReporter>()),
      alerts_(std::make_shared<Alerter>([] { return QApplication::activeWindow(); }))
{
    SparkleDelegate::Hooks updateHooks;
    updateHooks.showUpdate = [](const AppcastItem& item, std::function<void()> finished) {
        auto* offer = new UpdateOffer(item);
        QObject::connect(offer, &QDialog::finished, [finished] { finished(); });
        offer->open();
    };
    updateHooks.windowTitles = [] {
        std::vector<std::string> titles;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !window->windowTitle().isEmpty())
                titles.push_back(window->windowTitle().toStdString());
        return titles;
    };
    updateHooks.terminate = [this] {
        if (hooks_.terminate)
            hooks_.terminate();
    };
    updateHooks.mainQueue = [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); };
    updateHooks.setUpdatePending = [](bool pending) {
        AttentionManager::shared().setNotification(AttentionManager::Notification::update, pending);
    };
    updateHooks.showCheckOutcome = [this](int code, const std::string& error) {
        Alert alert;
        alert.style = Alert::Style::informational;
        if (code == SparkleDelegate::noUpdateError) {
            alert.messageText = uiText("update.none.title", "You’re up to date!", "No update found title").toStdString();
            alert.informativeText =
                uiText("update.none.message", "Glyphora is the newest version available.", "No update found message")
                    .toStdString();
        } else {
            alert.style = Alert::Style::warning;
            alert.messageText =
                uiText("update.error.title", "Could not check for updates", "Update check failed title").toStdString();
            // A build without the server's address says which setting to fill in.
            const auto missing = missingServiceSettings(OutsideService::updates);
            alert.informativeText = missing.empty() ? error : missingServiceMessage(OutsideService::updates, missing);
        }
        alerts_->show(alert, std::nullopt, [](AlertResponse) {});
    };
    bridge_ = std::make_unique<SparkleBridge>(
        std::make_unique<SparkleDelegate>(std::move(updateHooks)),
        [](SparkleDelegate& delegate) {
            return std::make_unique<AppcastUpdater>(delegate, VersionChecker::shared().newVersion());
        },
        [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); });
}

SupportServices::~SupportServices() = default;

void SupportServices::showFeedback()
{
    if (!feedbackWindow_)
        feedbackWindow_ = std::make_unique<FeedbackWindow>();
    feedbackWindow_->setDelegate(feedbackReporter_.get());
    feedbackWindow_->show(std::nullopt);
}

void SupportServices::showIssueReport(const std::string& reference)
{
    if (!issueWindow_)
        issueWindow_ = std::make_unique<FeedbackWindow>();
    issueWindow_->setDelegate(issueReporter_.get());
    issueWindow_->show(reference);
}

void SupportServices::showIntroduction(WelcomePage::Trigger trigger)
{
    const bool dark = hooks_.isDark && hooks_.isDark();
    const auto address =
        WelcomePage::address(Preferences::shared().string(Preferences::contentServerURL()), trigger, dark);
    if (!introWindow_)
        introWindow_ = std::make_unique<IntroWindow>(IntroWindow::Actions{
            [this] { showFeedback(); }, [this] { checkForUpdates(); }, nullptr});
    if (address) {
        introWindow_->show(*address, trigger);
    } else {
        // Without a content server the page that ships with the program is
        // the welcome; one that cannot be read is told when it was asked for.
        const auto page = HelpPages::welcomePage();
        if (!introWindow_->showLocal(page)) {
            if (trigger == WelcomePage::Trigger::manual) {
                Alert alert;
                alert.style = Alert::Style::warning;
                alert.messageText =
                    uiText("intro.unavailable.title", "The welcome page is not available", "Alert title").toStdString();
                alert.informativeText =
                    formatLocalized(uiText("intro.missing.message",
                                           "The welcome page that comes with Glyphora is missing: %@",
                                           "Alert message; the parameter is the page's file")
                                        .toStdString(),
                                    {page.string()});
                alerts_->show(alert, std::nullopt, [](AlertResponse) {});
            }
            return;
        }
    }
    windowplacer::showInFront(*introWindow_);
}

void SupportServices::showIntroductionAtStartup(std::int64_t previousVersion, std::int64_t newVersion)
{
    if (const auto trigger = WelcomePage::startupTrigger(previousVersion, newVersion))
        showIntroduction(*trigger);
}

void SupportServices::checkForUpdates()
{
    if (bridge_->delegate().feedURL().empty()) {
        // A copy without an update server is updated with the system.
        Support::logger().info({"No update server: updates come from the package manager"});
        Alert alert;
        alert.style = Alert::Style::informational;
        alert.messageText =
            formatLocalized(uiText("update.packages.title", "This is Glyphora %@",
                                   "Alert title; the parameter is the program's version")
                                .toStdString(),
                            {SystemInfo::version()});
        alert.informativeText =
            uiText("update.packages.message",
                   "New versions of Glyphora come from your system's package manager: update your system as you "
                   "usually do (for example with Software Updates or apt) to get them.",
                   "Alert message when this copy has no update server")
                .toStdString();
        alerts_->show(alert, std::nullopt, [](AlertResponse) {});
        return;
    }
    bridge_->start();
    bridge_->updater().checkForUpdates();
}

void SupportServices::startUpdates()
{
    if (bridge_->delegate().feedURL().empty()) {
        Support::logger().debug({"No update server is configured"});
        return;
    }
    bridge_->start();
    if (!scheduler_)
        scheduler_ = std::make_unique<UpdateScheduler>(bridge_->updater(), bridge_->delegate(), TimedQueue::main());
    scheduler_->start();
}

bool SupportServices::forceUpdateCheck()
{
    if (bridge_->delegate().feedURL().empty())
        return false;
    bridge_->forceUpdateCheck();
    return true;
}

FeedbackWindow* SupportServices::feedbackWindow() const { return feedbackWindow_.get(); }
FeedbackWindow* SupportServices::issueWindow() const { return issueWindow_.get(); }
IntroWindow* SupportServices::introWindow() const { return introWindow_.get(); }

} // namespace glyphora
