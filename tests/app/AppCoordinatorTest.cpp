// The coordinator over a real library store in the sandbox: the members it
// builds on first use and their order, the start-up that assembles the main
// window, and the termination clean-up with its 5-second fallback on a clock
// that the test moves.

#include "AppTestSupport.h"
#include "ImmediateRouteStage.h"
#include "LogFileCapture.h"
#include "ManualTimedQueue.h"
#include "TestEnvironment.h"
#include "app/AppCoordinator.h"
#include "foundation/Preferences.h"
#include "base/dispatch/MainQueue.h"
#include "storage/DatabaseConfiguration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>
#include <thread>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using testing::LogCapture;
using testing::ManualTimedQueue;
using testing::RecordingFactory;

// A screen and a stage without views: the router keeps what it is given.
class ShelfRoute final : public Routable {
public:
    std::string routeName() const override { return "overview"; }
    std::string title() const override { return "Glyphora"; }
    void routeDidChange(const RouteEvent&) override {}
};

// The clean-up's steps as they happen, from the fakes that take part in it.
struct QuitSteps {
    std::vector<std::string> steps;
    // Throws from saving the quick collection when set.
    std::function<void()> quickCollectionFailure;
};

class StepTagStorage final : public TagStorage {
public:
    StepTagStorage(const PersistentStore::Store& store, std::shared_ptr<QuitSteps> steps)
        : TagStorage(store.tagRepo(), store.dirRepo()), steps_(std::move(steps))
    {
    }
    void saveQuickCollection() override
    {
        steps_->steps.push_back("saveQuickCollection");
        if (steps_->quickCollectionFailure)
            steps_->quickCollectionFailure();
    }

private:
    std::shared_ptr<QuitSteps> steps_;
};

// Serves System with an activator that starts at once and does nothing else.
class StepSystemActivator final : public AutoActivatable {
public:
    ClientApp id() const override { return ClientApp::System; }
    void start(const RunningApp&, Completion completion) override { completion(std::vector<std::string>{}); }
    void stop() override {}
    void setActive(bool) override {}
};

class StepActivatorFactory final : public ActivatorMaking {
public:
    std::shared_ptr<AutoActivatable> makeActivator(ClientApp app, const FontFinder&) override
    {
        return app == ClientApp::System ? std::make_shared<StepSystemActivator>() : nullptr;
    }
    void installScripts(bool, InstallCompletion completion) override { completion(Void{}); }
};

class StepAutoActivator final : public AutoActivationManager {
public:
    explicit StepAutoActivator(std::shared_ptr<QuitSteps> steps)
        : AutoActivationManager(
              std::make_shared<StepActivatorFactory>(), [](const StorePredicate&) { return std::vector<ManagedFont>{}; },
              [](const std::vector<ManagedFont>&) {}, AutoActivationStorage(Preferences::shared()),
              std::make_shared<SilentAppActivationSource>()),
          steps_(std::move(steps))
    {
    }
    void stop() override
    {
        steps_->steps.push_back("stopAutoActivation");
        AutoActivationManager::stop();
    }

private:
    std::shared_ptr<QuitSteps> steps_;
};

// A font delegate whose clearing ends only when the test says so (or never).
class HeldFontDelegate final : public FontDelegate {
public:
    HeldFontDelegate(std::shared_ptr<MainStorage> storage, std::shared_ptr<Alerting> alerter,
                     std::shared_ptr<Activator> activator, std::shared_ptr<QuitSteps> steps)
        : FontDelegate(std::move(storage), std::move(alerter), std::move(activator)), steps_(std::move(steps))
    {
    }
    void clear(const Tag& tag, std::function<void()> completion) override
    {
        steps_->steps.push_back("clear " + tag.id());
        pending = std::move(completion);
    }
    std::function<void()> pending;

private:
    std::shared_ptr<QuitSteps> steps_;
};

class QuitFactory final : public RecordingFactory {
public:
    std::shared_ptr<QuitSteps> steps = std::make_shared<QuitSteps>();
    // The real font delegate when false.
    bool holdClearing = true;
    std::shared_ptr<HeldFontDelegate> heldDelegate;
    bool autoActivatorAvailable = true;

    std::shared_ptr<TagStorage> makeTagStorage(const PersistentStore::Store& store) override
    {
        return std::make_shared<StepTagStorage>(store, steps);
    }
    std::shared_ptr<AutoActivationManager> makeAutoActivator(std::shared_ptr<FontDelegate>, std::shared_ptr<Activator>,
                                                             std::shared_ptr<FontRequestService>) override
    {
        built.push_back("autoActivator");
        return autoActivatorAvailable ? std::make_shared<StepAutoActivator>(steps) : nullptr;
    }
    std::shared_ptr<FontDelegate> makeFontDelegate(std::shared_ptr<MainStorage> storage,
                                                   std::shared_ptr<Alerting> alerter,
                                                   std::shared_ptr<Activator> activator) override
    {
        built.push_back("fontDelegate");
        if (!holdClearing)
            return CoordinatorFactory::makeFontDelegate(std::move(storage), std::move(alerter), std::move(activator));
        heldDelegate = std::make_shared<HeldFontDelegate>(std::move(storage), std::move(alerter),
                                                          std::move(activator), steps);
        return heldDelegate;
    }
};

class AppCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = DatabaseConfiguration::defaultConfiguration();
        store = std::make_unique<PersistentStore>(std::nullopt,
                                                  testing::makeTempDir("coordinator") / "library.sqlite");
        Preferences& preferences = Preferences::shared();
        preferences.set(true, Preferences::deactivateTemporaryOnQuit());
        preferences.set({"System"}, Preferences::autoActivation());
        preferences.set(Preferences::lastSelectedTag().defaultVal, Preferences::lastSelectedTag());
        observer = center.addObserver(AppCoordinator::appTerminationCleanupNotification, nullptr,
                                      [this](const Notification&) { factory->steps->steps.push_back("notification"); });
    }
    void TearDown() override
    {
        coordinator.reset();
        drainMainQueue();
        Preferences::shared().set({}, Preferences::autoActivation());
        DatabaseConfiguration::setDefaultConfiguration(previous);
    }

    std::shared_ptr<AppCoordinator> make()
    {
        AppCoordinator::Environment environment;
        environment.factory = factory;
        environment.openStore = [this] { return store->create(); };
        environment.mainQueue = clock;
        environment.center = &center;
        environment.autoBackup = [this] {
            factory->steps->steps.push_back("autoBackup");
            backupThread = std::this_thread::get_id();
            if (backupFailure)
                backupFailure();
        };
        environment.runBackup = [this](std::function<void()> work) { heldBackups.push_back(std::move(work)); };
        coordinator = AppCoordinator::make(std::move(environment));
        return coordinator;
    }

    // Starts the coordinator and waits for the start-up synchronisation to end.
    void startAndSettle(LogCapture& log)
    {
        coordinator->start();
        ASSERT_TRUE(drainMainQueue([&] { return log.count("Synchronizing done") > 0; }, 20000ms));
    }

    // Runs the backups handed to the worker, each on a thread of its own,
    // then the main queue's work that is due.
    void finishBackups()
    {
        std::vector<std::function<void()>> backups;
        backups.swap(heldBackups);
        for (auto& backup : backups)
            std::thread(std::move(backup)).join();
        clock->runDue();
    }

    // Asks the coordinator whether the program may end; counts its answers.
    TerminateReply requestTermination()
    {
        return coordinator->shouldAppTerminate([this] { ++terminations; });
    }

    DatabaseConfiguration previous;
    std::unique_ptr<PersistentStore> store;
    std::shared_ptr<QuitFactory> factory = std::make_shared<QuitFactory>();
    std::shared_ptr<ManualTimedQueue> clock = std::make_shared<ManualTimedQueue>();
    NotificationCenter center;
    NotificationCenter::Token observer;
    std::function<void()> backupFailure;
    std::vector<std::function<void()>> heldBackups;
    std::thread::id backupThread;
    std::shared_ptr<AppCoordinator> coordinator;
    int terminations = 0;
};

TEST_F(AppCoordinatorTest, MembersAreBuiltOnFirstUseInTheOrderTheirWiringNeedsThem)
{
    struct Case {
        const char* first;
        std::function<void(AppCoordinator&)> ask;
        std::vector<std::string> built;
    };
    const Case cases[] = {
        {"mainViewController", [](AppCoordinator& c) { c.mainViewController(); },
         {"router", "mainViewController", "mainWindowController"}},
        {"fontDelegate", [](AppCoordinator& c) { c.fontDelegate(); }, {"alerter", "activator", "fontDelegate"}},
        {"splitViewController", [](AppCoordinator& c) { c.splitViewController(); },
         {"alerter", "activator", "fontDelegate", "sidebarCoordinator", "router", "mainViewController",
          "mainWindowController", "splitViewController"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        factory = std::make_shared<QuitFactory>();
        auto made = make();
        c.ask(*made);
        EXPECT_EQ(factory->built, c.built);

        // Asked again, every member is the one already built.
        const auto window = made->mainWindowController();
        const auto delegate = made->fontDelegate();
        const auto sidebar = made->sidebarCoordinator();
        const auto builtBefore = factory->built;
        EXPECT_EQ(made->mainWindowController(), window);
        EXPECT_EQ(made->fontDelegate(), delegate);
        EXPECT_EQ(made->sidebarCoordinator(), sidebar);
        EXPECT_EQ(made->splitViewController(), made->splitViewController());
        EXPECT_EQ(made->activator(), made->activator());
        EXPECT_EQ(made->alerter(), made->alerter());
        const auto splitBuilds = factory->built.size();
        made->splitViewController();
        made->mainViewController();
        made->router();
        EXPECT_EQ(factory->built.size(), splitBuilds);
        EXPECT_GE(splitBuilds, builtBefore.size());
        coordinator.reset();
    }
}

TEST_F(AppCoordinatorTest, AnAutoActivatorThatCannotBeBuiltIsAbsentAndNotTriedAgain)
{
    LogCapture log;
    factory->autoActivatorAvailable = false;
    make();
    EXPECT_EQ(coordinator->autoActivator(), nullptr);
    EXPECT_EQ(coordinator->autoActivator(), nullptr);
    coordinator->stopAutoActivation();
    EXPECT_EQ(std::count(factory->built.begin(), factory->built.end(), "autoActivator"), 1);
    EXPECT_EQ(log.count("Could not get auto activation manager"), 1u);
}

TEST_F(AppCoordinatorTest, StartAssemblesTheMainWindowAtItsFirstSizeAndAnnouncesTheProgramReady)
{
    LogCapture log;
    const void* readySender = nullptr;
    auto ready = center.addObserver(AppCoordinator::appReadyNotification, nullptr,
                                    [&](const Notification& notification) { readySender = notification.sender; });
    make();
    // The views' stage, which lets the router keep the overview it is given.
    glyphora::testing::ImmediateRouteStage stage;
    factory->overviewRoute = std::make_shared<ShelfRoute>();
    coordinator->router()->setDelegate(&stage);
    startAndSettle(log);

    // Centred at 880 x 750 before the autosaved frame may replace it.
    EXPECT_EQ(factory->window->calls,
              (std::vector<std::string>{"size 880x750", "center", "autosave MainWindow"}));
    EXPECT_EQ(readySender, coordinator.get());
    EXPECT_EQ(coordinator->router()->stack(), std::vector<std::shared_ptr<Routable>>{factory->overviewRoute});
    coordinator->router()->setDelegate(nullptr);
    EXPECT_EQ(coordinator->mainWindowController()->content, coordinator->splitViewController());
    EXPECT_EQ(coordinator->sidebarCoordinator()->selection, std::vector<Tag>{Tag::all()});
    // The enabled programs are served until quit.
    EXPECT_TRUE(coordinator->autoActivator()->running().contains(ClientApp::System));
    EXPECT_TRUE(coordinator->activator()->monitor()->isListening());
    // The window is shown by the delegate, not by the start.
    coordinator->showMainWindow();
    EXPECT_EQ(factory->window->calls.back(), "show");
}

TEST_F(AppCoordinatorTest, AStoredSelectionThatIsNoTagSelectsAllFonts)
{
    for (const std::string stored : {"", "   ", "#"}) {
        SCOPED_TRACE(stored);
        LogCapture log;
        Preferences::shared().set(stored, Preferences::lastSelectedTag());
        factory = std::make_shared<QuitFactory>();
        make();
        startAndSettle(log);
        EXPECT_EQ(coordinator->sidebarCoordinator()->selection, std::vector<Tag>{Tag::all()});
        coordinator.reset();
        drainMainQueue();
    }
}

TEST_F(AppCoordinatorTest, TheCleanUpRunsItsStepsInOrderAndTheProgramEndsWhenTheFontsAreDeactivated)
{
    LogCapture log;
    make();
    EXPECT_EQ(requestTermination(), TerminateReply::later);
    // The backup waits for its worker; the main queue turns meanwhile and
    // nothing after the backup starts.
    EXPECT_EQ(factory->steps->steps,
              (std::vector<std::string>{"notification", "stopAutoActivation", "saveQuickCollection"}));
    ASSERT_EQ(heldBackups.size(), 1u);
    clock->advance(1s);
    EXPECT_EQ(factory->steps->steps.size(), 3u);
    EXPECT_EQ(terminations, 0);
    finishBackups();
    EXPECT_NE(backupThread, std::this_thread::get_id());
    EXPECT_EQ(factory->steps->steps,
              (std::vector<std::string>{"notification", "stopAutoActivation", "saveQuickCollection", "autoBackup",
                                        "clear " + Tag::tempActive().id()}));
    EXPECT_EQ(terminations, 0);
    factory->heldDelegate->pending();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup done"), 1u);
    // The fallback was called off.
    clock->advance(10s);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup took too long"), 0u);
}

TEST_F(AppCoordinatorTest, WithoutDeactivationAtQuitTheProgramEndsOnTheNextTurnOfTheMainQueue)
{
    Preferences::shared().set(false, Preferences::deactivateTemporaryOnQuit());
    make();
    requestTermination();
    finishBackups();
    EXPECT_EQ(factory->steps->steps.back(), "autoBackup");
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppCoordinatorTest, TheProgramEndsOnlyOnceTheBackupHasBeenWritten)
{
    LogCapture log;
    Preferences::shared().set(false, Preferences::deactivateTemporaryOnQuit());
    make();
    requestTermination();
    // Never from inside the request, nor while the backup is being written.
    clock->runDue();
    EXPECT_EQ(terminations, 0);
    clock->advance(4s);
    EXPECT_EQ(terminations, 0);
    finishBackups();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup done"), 1u);
}

TEST_F(AppCoordinatorTest, AHangingBackupIsCutOffAfterFiveSeconds)
{
    LogCapture log;
    make();
    requestTermination();
    clock->advance(5s);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup took too long"), 1u);
    // A backup that ends after all answers nothing more.
    finishBackups();
    factory->heldDelegate->pending();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup done"), 0u);
}

// A window closed while the start still synchronises the library (a large
// one, or its import) ends the program within two seconds, not five.
TEST_F(AppCoordinatorTest, AQuitDuringTheStartsSynchronisationIsCutOffSooner)
{
    LogCapture log;
    make();
    coordinator->start();
    // The synchronisation's end waits on the main queue, which is not drained here.
    requestTermination();
    clock->advance(AppCoordinator::startTerminationTimeout - 100ms);
    EXPECT_EQ(terminations, 0);
    clock->advance(100ms);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup took too long"), 1u);
    // The synchronisation ends later: the quit stops the new library's first
    // migration between its steps (unless it had run them all already), and
    // the synchronisation with it, with no failure shown.
    ASSERT_TRUE(drainMainQueue(
        [&] { return log.count("Synchronizing done") + log.count("Synchronizing stopped by the quit") > 0; },
        20000ms));
    EXPECT_EQ(log.count("Could not bootstrap storage"), 0u);
    finishBackups();
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppCoordinatorTest, AHangingDeactivationIsCutOffAfterFiveSeconds)
{
    LogCapture log;
    make();
    requestTermination();
    finishBackups();
    clock->advance(4900ms);
    EXPECT_EQ(terminations, 0);
    clock->advance(100ms);
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup took too long"), 1u);
    EXPECT_EQ(log.count("Termination cleanup done"), 0u);
    // A deactivation that ends after all answers nothing more.
    factory->heldDelegate->pending();
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(log.count("Termination cleanup done"), 0u);
}

TEST_F(AppCoordinatorTest, FailingCleanUpStepsAreLoggedAndTheLaterStepsStillRun)
{
    struct Case {
        const char* name;
        std::function<void()> quickCollection;
        std::function<void()> backup;
        const char* logged;
    };
    const Case cases[] = {
        {"quick collection", [] { throw std::runtime_error("locked"); }, nullptr, "Could not save Quick Collection"},
        {"disk full", nullptr,
         [] { throw std::system_error(std::make_error_code(std::errc::no_space_on_device), "write"); },
         "No space for auto backup"},
        {"other backup failure", nullptr, [] { throw std::runtime_error("unreadable"); },
         "Could not save auto backup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Preferences::shared().set(false, Preferences::deactivateTemporaryOnQuit());
        factory = std::make_shared<QuitFactory>();
        factory->steps->quickCollectionFailure = c.quickCollection;
        backupFailure = c.backup;
        terminations = 0;
        make();
        requestTermination();
        finishBackups();
        EXPECT_EQ(factory->steps->steps,
                  (std::vector<std::string>{"notification", "stopAutoActivation", "saveQuickCollection",
                                            "autoBackup"}));
        EXPECT_EQ(log.count(c.logged), 1u);
        EXPECT_EQ(terminations, 1);
        coordinator.reset();
    }
}

TEST_F(AppCoordinatorTest, WithNoTemporarilyActiveFontsTheRealDeactivationEndsAtOnce)
{
    factory->holdClearing = false;
    make();
    requestTermination();
    finishBackups();
    ASSERT_TRUE(drainMainQueue([&] { return terminations > 0; }, 20000ms));
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppCoordinatorTest, OpeningNoFilesStillLogsTheCount)
{
    LogCapture log;
    make();
    coordinator->open({}, std::nullopt);
    EXPECT_EQ(log.count("Importing, 0, urls"), 1u);
    drainMainQueue();
}

TEST_F(AppCoordinatorTest, AWorkerThatDropsTheLastReferenceLeavesTheEndToTheMainThread)
{
    // A quit while an import finishes: the import's worker held the
    // coordinator through a weak reference when the main thread let go.
    std::thread::id endedOn;
    bool ended = false;
    {
        // The marker lives exactly as long as the coordinator's environment.
        std::shared_ptr<int> marker(new int(0), [&](int* value) {
            endedOn = std::this_thread::get_id();
            ended = true;
            delete value;
        });
        AppCoordinator::Environment environment;
        environment.factory = factory;
        environment.openStore = [this] { return store->create(); };
        environment.mainQueue = clock;
        environment.center = &center;
        environment.runBackup = [marker](std::function<void()>) {};
        coordinator = AppCoordinator::make(std::move(environment));
    }
    std::thread worker([held = std::move(coordinator)]() mutable { held.reset(); });
    worker.join();
    EXPECT_FALSE(ended) << "ended on the worker";
    drainMainQueue([&] { return ended; }, 5000ms);
    EXPECT_TRUE(ended);
    EXPECT_EQ(endedOn, std::this_thread::get_id());
}

} // namespace
} // namespace glyphora
