#pragma once
// The support side of the running program, made once by the application:
// the feedback form of the menu and the issue-report form that the tracker
// opens after a crash (each with its own reporter), the welcome window and
// the update bridge with its offer dialog. Main thread only.

#include "support/FeedbackReporter.h"
#include "support/Updates.h"
#include "support/WelcomePage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace glyphora {

class FeedbackWindow;
class IntroWindow;
class Alerting;

class SupportServices {
public:
    struct Hooks {
        // Quits the program as its delegate does.
        std::function<void()> terminate;
        // Whether the interface theme is dark, for the welcome page.
        std::function<bool()> isDark;
    };

    explicit SupportServices(Hooks hooks);
    ~SupportServices();
    SupportServices(const SupportServices&) = delete;
    SupportServices& operator=(const SupportServices&) = delete;

    // Ordinary feedback (the menu's "Send Feedback").
    void showFeedback();
    // The issue report for a crash event.
    void showIssueReport(const std::string& reference);
    void showIntroduction(WelcomePage::Trigger trigger);
    // At launch: the welcome page when this build shows it by itself.
    void showIntroductionAtStartup(std::int64_t previousVersion, std::int64_t newVersion);
    // The menu's "Check for Updates…".
    void checkForUpdates();
    // At launch: starts the updater and its automatic check, which checks in
    // the background now and once a day while the setting is on; nothing
    // without an update server.
    void startUpdates();
    // "Check for updates" of the alert that the library was written by a
    // newer version: with an update server the check starts now, and its
    // outcome (the release page offered, or nothing newer) ends the program
    // once it is closed, through the terminate hook. False, and nothing
    // started, when no update server is configured.
    bool forceUpdateCheck();
    SparkleBridge& updates() { return *bridge_; }

    FeedbackWindow* feedbackWindow() const;
    FeedbackWindow* issueWindow() const;
    IntroWindow* introWindow() const;

private:
    Hooks hooks_;
    std::shared_ptr<FeedbackReporter> feedbackReporter_;
    std::shared_ptr<FeedbackReporter> issueReporter_;
    std::unique_ptr<FeedbackWindow> feedbackWindow_;
    std::unique_ptr<FeedbackWindow> issueWindow_;
    std::unique_ptr<IntroWindow> introWindow_;
    std::unique_ptr<SparkleBridge> bridge_;
    std::unique_ptr<UpdateScheduler> scheduler_;
    std::shared_ptr<Alerting> alerts_;
};

} // namespace glyphora
