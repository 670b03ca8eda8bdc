#pragma once
// Fakes of the views' side of the application for the tests of the
// coordinator and the delegate: a window and a shell that record what they are asked, and a factory that
// records which member it makes, in order.

#include "app/AppManager.h"
#include "app/ApplicationShell.h"
#include "app/CoordinatorFactory.h"
#include "window/MainWindowPresenting.h"
#include "foundation/Alerting.h"

#include "ScriptedAlerts.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora::testing {

class RecordingWindow final : public MainWindowPresenting {
public:
    std::vector<std::string> calls;
    void setContentSize(int width, int height) override
    {
        calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void center() override { calls.push_back("center"); }
    void setFrameAutosaveName(const std::string& name) override { calls.push_back("autosave " + name); }
    void showWindow() override { calls.push_back("show"); }
};

class RecordingShell final : public ApplicationShell {
public:
    bool trayAvailable = true;
    int statusItemSetups = 0;
    int terminations = 0;
    bool isSystemTrayAvailable() const override { return trayAvailable; }
    void setupStatusItem() override { ++statusItemSetups; }
    bool isHidden() const override { return false; }
    void terminate() override { ++terminations; }
};

// An AppManager that records what the delegate asks of it.
class RecordingAppManager final : public AppManager {
public:
    bool mainApp = true;
    TerminateReply reply = TerminateReply::later;
    std::vector<std::string> calls;
    std::vector<std::vector<std::filesystem::path>> opened;
    std::function<void()> terminate;

    bool isMainApp() const override { return mainApp; }
    void start() override { calls.push_back("start"); }
    void showMainWindow() override { calls.push_back("showMainWindow"); }
    TerminateReply shouldAppTerminate(std::function<void()> terminateNow) override
    {
        calls.push_back("shouldAppTerminate");
        terminate = std::move(terminateNow);
        return reply;
    }
    void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>&) override
    {
        calls.push_back("open");
        opened.push_back(urls);
    }
};

// Makes the members as the program does, recording each by name.
class RecordingFactory : public CoordinatorFactory {
public:
    std::vector<std::string> built;
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();

    std::shared_ptr<Alerting> makeAlerter(AlertWindow) override
    {
        built.push_back("alerter");
        return alerts;
    }
    std::shared_ptr<MainWindowPresenting> makeMainWindow() override { return window; }
    // The overview's root screen, when a test gives one.
    std::shared_ptr<Routable> overviewRoute;
    std::shared_ptr<Activator> makeActivator() override
    {
        built.push_back("activator");
        return CoordinatorFactory::makeActivator();
    }
    std::shared_ptr<FontDelegate> makeFontDelegate(std::shared_ptr<MainStorage> storage,
                                                   std::shared_ptr<Alerting> alerter,
                                                   std::shared_ptr<Activator> activator) override
    {
        built.push_back("fontDelegate");
        return CoordinatorFactory::makeFontDelegate(std::move(storage), std::move(alerter), std::move(activator));
    }
    std::shared_ptr<Router> makeRouter() override
    {
        built.push_back("router");
        return CoordinatorFactory::makeRouter();
    }
    std::shared_ptr<MainWindowMember> makeMainWindowController() override
    {
        built.push_back("mainWindowController");
        return CoordinatorFactory::makeMainWindowController();
    }
    std::shared_ptr<MainViewMember> makeMainViewController(std::shared_ptr<Router> router) override
    {
        built.push_back("mainViewController");
        return CoordinatorFactory::makeMainViewController(std::move(router));
    }
    std::shared_ptr<SplitViewMember> makeSplitViewController(std::shared_ptr<SidebarMember> sidebar,
                                                                 std::shared_ptr<MainViewMember> content) override
    {
        built.push_back("splitViewController");
        return CoordinatorFactory::makeSplitViewController(std::move(sidebar), std::move(content));
    }
    std::shared_ptr<SidebarMember> makeSidebarCoordinator(std::shared_ptr<MainStorage> storage,
                                                               std::shared_ptr<FontDelegate> fontDelegate) override
    {
        built.push_back("sidebarCoordinator");
        return CoordinatorFactory::makeSidebarCoordinator(std::move(storage), std::move(fontDelegate));
    }
    std::shared_ptr<OverviewMember> makeOverviewCoordinator(std::shared_ptr<Router> router,
                                                                 std::shared_ptr<MainStorage> storage,
                                                                 std::shared_ptr<FontDelegate> fontDelegate) override
    {
        built.push_back("overviewCoordinator");
        auto made = CoordinatorFactory::makeOverviewCoordinator(std::move(router), std::move(storage),
                                                                std::move(fontDelegate));
        made->controller = overviewRoute;
        return made;
    }
};

} // namespace glyphora::testing
