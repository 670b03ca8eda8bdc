#include "FontRegistryTestSupport.h"

#include "platform/facilities/fontreg/FontRegistryWatcher.h"
#include "base/notify/NotificationCenter.h"

#include <gmock/gmock.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace glyphora::testing {
namespace {

using ::testing::Contains;
using ::testing::Not;
using Scope = FontRegistry::Scope;

// What the watcher delivered, gathered for the test thread. Waiting is bounded
// only so that a missing announcement fails the test instead of hanging it.
class Deliveries {
public:
    void add(const FontRegistryWatcher::Change& change)
    {
        std::lock_guard guard(mutex_);
        changes_.push_back(change);
        threads_.push_back(std::this_thread::get_id());
        arrived_.notify_all();
    }

    bool waitForAdded(const fs::path& file) { return waitFor(file, true); }
    bool waitForRemoved(const fs::path& file) { return waitFor(file, false); }

    std::vector<std::thread::id> threads()
    {
        std::lock_guard guard(mutex_);
        return threads_;
    }

private:
    bool waitFor(const fs::path& file, bool added)
    {
        std::unique_lock guard(mutex_);
        return arrived_.wait_for(guard, std::chrono::seconds(60), [&] {
            for (const auto& change : changes_) {
                const auto& list = added ? change.added : change.removed;
                if (std::find(list.begin(), list.end(), file) != list.end())
                    return true;
            }
            return false;
        });
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<FontRegistryWatcher::Change> changes_;
    std::vector<std::thread::id> threads_;
};

class FontRegistryWatcherTest : public RegistryTest {
protected:
    std::unique_ptr<FontRegistryWatcher> startWatcher(Deliveries& deliveries, NotificationCenter* center = nullptr)
    {
        FontRegistryWatcher::Options options;
        options.quietPeriod = std::chrono::milliseconds(100);
        options.center = center ? center : &privateCenter;
        auto watcher = std::make_unique<FontRegistryWatcher>(
            registry, [&deliveries](const FontRegistryWatcher::Change& change) { deliveries.add(change); }, options);
        watcher->start();
        return watcher;
    }

    NotificationCenter privateCenter;
};

TEST_F(FontRegistryWatcherTest, ALinkMadeByHandIntoThePersistentFolderIsAnnounced)
{
    Deliveries deliveries;
    auto watcher = startWatcher(deliveries);
    EXPECT_TRUE(watcher->isRunning());

    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    fs::path link = locations.persistentFolder / "made-by-hand.ttf";
    fs::create_symlink(font, link);
    EXPECT_TRUE(deliveries.waitForAdded(font));

    fs::remove(link);
    EXPECT_TRUE(deliveries.waitForRemoved(font));

    // Delivered on the watcher's thread, never the caller's.
    for (auto thread : deliveries.threads())
        EXPECT_NE(thread, std::this_thread::get_id());
    watcher->stop();
    EXPECT_FALSE(watcher->isRunning());
}

TEST_F(FontRegistryWatcherTest, TheNotificationCarriesTheAddedAndRemovedFiles)
{
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<Notification> notifications;
    auto token = privateCenter.addObserver(FontRegistryWatcher::registeredFontsChangedNotification, nullptr,
                                           [&](const Notification& notification) {
                                               std::lock_guard guard(mutex);
                                               notifications.push_back(notification);
                                               posted.notify_all();
                                           });
    Deliveries deliveries;
    auto watcher = startWatcher(deliveries);

    fs::path font = copyFont("GlyphoraTestCFF-Regular.otf");
    registry->registerFonts({font}, Scope::persistent);
    ASSERT_TRUE(deliveries.waitForAdded(font));

    std::unique_lock guard(mutex);
    auto listed = [&](const char* key) {
        for (const Notification& notification : notifications) {
            auto found = notification.userInfo.find(key);
            if (found == notification.userInfo.end())
                continue;
            const auto* list = std::get_if<std::vector<std::string>>(&found->second);
            if (list && std::find(list->begin(), list->end(), font.string()) != list->end())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(posted.wait_for(guard, std::chrono::seconds(60), [&] { return listed(FontRegistryWatcher::addedFilesKey); }));
    for (const Notification& notification : notifications) {
        EXPECT_EQ(notification.sender, watcher.get());
        EXPECT_TRUE(notification.userInfo.contains(FontRegistryWatcher::removedFilesKey));
    }
    guard.unlock();

    registry->unregisterFonts({font}, Scope::persistent);
    guard.lock();
    EXPECT_TRUE(posted.wait_for(guard, std::chrono::seconds(60), [&] { return listed(FontRegistryWatcher::removedFilesKey); }));
}

TEST_F(FontRegistryWatcherTest, DisablingAndEnablingAreAnnouncedAsRemovalAndAddition)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf", {}, userFonts() / "mine");
    registry->refresh();
    Deliveries deliveries;
    auto watcher = startWatcher(deliveries);

    registry->setEnabled({font}, false);
    EXPECT_TRUE(deliveries.waitForRemoved(font));
    registry->setEnabled({font}, true);
    EXPECT_TRUE(deliveries.waitForAdded(font));
}

TEST_F(FontRegistryWatcherTest, FontsPutIntoANewSubfolderOfTheUserFontFolderAreAnnounced)
{
    fs::create_directories(userFonts());
    Deliveries deliveries;
    auto watcher = startWatcher(deliveries);

    fs::path font = copyFont("GlyphoraTestCFF-Regular.otf", {}, userFonts() / "new" / "deeper");
    EXPECT_TRUE(deliveries.waitForAdded(font));
}

TEST_F(FontRegistryWatcherTest, TheCallbackMayStopTheWatcher)
{
    std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    FontRegistryWatcher* self = nullptr;
    FontRegistryWatcher::Options options;
    options.quietPeriod = std::chrono::milliseconds(100);
    options.center = &privateCenter;
    FontRegistryWatcher watcher(
        registry,
        [&](const FontRegistryWatcher::Change&) {
            self->stop();
            std::lock_guard guard(mutex);
            done = true;
            stopped.notify_all();
        },
        options);
    self = &watcher;
    watcher.start();

    fs::create_symlink(copyFont("GlyphoraTest-Regular.ttf"), locations.persistentFolder / "one.ttf");
    std::unique_lock guard(mutex);
    ASSERT_TRUE(stopped.wait_for(guard, std::chrono::seconds(60), [&] { return done; }));
    guard.unlock();
    // Started again, it watches afresh.
    watcher.start();
    EXPECT_TRUE(watcher.isRunning());
}

} // namespace
} // namespace glyphora::testing
