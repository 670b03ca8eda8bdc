#include "LibraryTestSupport.h"
#include "ReportCapture.h"

#include "foundation/StackController.h"
#include "library/FontCache.h"
#include "library/FontProvider.h"
#include "base/dispatch/DispatchSemaphore.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using testing::LibraryFixture;

std::vector<std::string> idsOf(const std::vector<FontItem>& items)
{
    std::vector<std::string> ids;
    for (const auto& item : items)
        ids.push_back(item.id());
    return ids;
}

// Holds the work stack's one running slot until released. The stack's
// operator then already holds the next job it took, so a second job is
// pushed and taken before the jobs under test: these wait on the stack.
class Gate {
public:
    void close(StackController& stack)
    {
        stack.push([this] {
            std::unique_lock hold(mutex_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(hold, [this] { return open_; });
        });
        {
            std::unique_lock hold(mutex_);
            changed_.wait(hold, [this] { return entered_; });
        }
        stack.push([] {});
        while (stack.pendingCount() != 0)
            std::this_thread::sleep_for(1ms);
    }
    void open()
    {
        std::lock_guard hold(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

struct ProviderFixture : LibraryFixture {
    StackController stack{1, "test.fontProvider"};
    std::shared_ptr<FontCache> cache = std::make_shared<FontCache>();
    FontProvider provider{loader(), cache, &stack};

    // Runs the main queue until the preload's completion came.
    std::optional<std::vector<FontItem>> preload(const std::vector<ManagedFont>& fonts)
    {
        std::optional<std::vector<FontItem>> answer;
        provider.preload(fonts, [&](std::vector<FontItem> items) {
            EXPECT_TRUE(isMainThread());
            answer = std::move(items);
        });
        drainMainQueue([&] { return answer.has_value(); }, 10s);
        return answer;
    }
};

TEST(FontProvider, singleLookupCachesEveryFaceOfTheFile)
{
    ProviderFixture f;
    auto file = f.copy("GlyphoraTest.ttc");
    f.store(file, "ttc-");

    auto first = f.provider.getFontItem(f.font("ttc-0"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), "ttc-0");
    EXPECT_EQ(f.cache->size(), 2u);

    // The other face is answered without the file.
    std::filesystem::remove(file);
    auto second = f.provider.getFontItem(f.font("ttc-1"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id(), "ttc-1");

    // Once removed from the cache, the font needs its file again.
    f.cache->remove({"ttc-1", "not-there"});
    EXPECT_FALSE(f.provider.getFontItem(f.font("ttc-1")));
    EXPECT_TRUE(f.provider.getFontItem(f.font("ttc-0")));
}

TEST(FontProvider, lookupsOfFontsThatCannotLoad)
{
    ProviderFixture f;
    testing::ReportCapture log;
    auto file = f.copy("GlyphoraTest-Regular.ttf");
    f.store(file, "r-");
    ManagedFont loose;
    loose.id = "loose";
    loose.name = "Loose";
    f.database->write([&] { f.database->add(loose); });

    EXPECT_FALSE(f.provider.getFontItem(loose));
    EXPECT_TRUE(f.provider.getFontItems(loose).empty());
    EXPECT_EQ(log.linesStartingWith("Can't get bookmark for managed font, loose").size(), 2u);

    ManagedFont deleted = f.font("r-0");
    f.database->write([&] { f.database->remove<ManagedFont>(deleted.key); });
    EXPECT_FALSE(f.provider.getFontItem(deleted));
    EXPECT_TRUE(f.provider.getFontItems(deleted).empty());
    EXPECT_EQ(log.linesStartingWith("Loading invalidated managed font").size(), 2u);
    // A deleted font asked for is a fault of the caller, recorded as an error;
    // a font without a bookmark is only an event.
    using Messages = std::vector<std::string>;
    EXPECT_EQ(log.messages(log.recordedErrors()),
              (Messages{"Loading invalidated managed font", "Loading invalidated managed font"}));
    EXPECT_EQ(log.messages(log.events()),
              (Messages{"Can't get bookmark for managed font", "Can't get bookmark for managed font"}));
}

TEST(FontProvider, siblingLookupLoadsTheFileWhenASiblingIsNotCached)
{
    ProviderFixture f;
    testing::LogCapture log;
    auto file = f.copy("GlyphoraTest.ttc");
    f.store(file, "ttc-");
    // Only the second face is cached.
    auto loaded = f.provider.getFontItems(f.font("ttc-0"));
    f.cache->remove({"ttc-0"});
    log.lines();

    auto items = f.provider.getFontItems(f.font("ttc-1"));

    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"ttc-0", "ttc-1"}));
    auto warnings = log.linesStartingWith("Unexpected sibling cache mismatch");
    ASSERT_EQ(warnings.size(), 2u); // the first lookup found nothing cached either
    EXPECT_NE(warnings.back().find("ttc-0"), std::string::npos);
    EXPECT_EQ(warnings.back().find("ttc-1"), std::string::npos);

    // All cached now: answered without the file.
    std::filesystem::remove(file);
    EXPECT_EQ(idsOf(f.provider.getFontItems(f.font("ttc-0"))), (std::vector<std::string>{"ttc-0", "ttc-1"}));
}

TEST(FontProvider, preloadOfCachedFontsAnswersOnTheMainQueueLater)
{
    ProviderFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.provider.getFontItem(f.font("ttc-0"));

    bool answered = false;
    std::vector<std::string> ids;
    f.provider.preload({f.font("ttc-1"), f.font("ttc-0")}, [&](std::vector<FontItem> items) {
        answered = true;
        ids = idsOf(items);
    });
    EXPECT_FALSE(answered);
    drainMainQueue([&] { return answered; }, 10s);
    EXPECT_EQ(ids, (std::vector<std::string>{"ttc-1", "ttc-0"}));

    auto empty = f.preload({});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

// A record renamed after its face was loaded: every way of asking hands
// back the new name, and the face is not read again for it.
TEST(FontProvider, aRenamedRecordsCachedItemTakesTheNewNames)
{
    ProviderFixture f;
    auto file = f.copy("GlyphoraTest.ttc");
    f.store(file, "ttc-");
    ASSERT_TRUE(f.provider.getFontItem(f.font("ttc-0")));
    f.database->write([&] {
        f.database->modify<ManagedFont>(f.font("ttc-0").key, [](ManagedFont& font) {
            font.displayName = "Renamed Face";
            font.localizedDisplayName = "Umbenannt";
        });
    });
    std::filesystem::remove(file);

    auto single = f.provider.getFontItem(f.font("ttc-0"));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->cached().displayName, "Renamed Face");
    EXPECT_EQ(single->cached().localizedDisplayName, "Umbenannt");
    EXPECT_TRUE(single->hasFont());

    auto preloaded = f.preload({f.font("ttc-1"), f.font("ttc-0")});
    ASSERT_TRUE(preloaded);
    ASSERT_EQ(idsOf(*preloaded), (std::vector<std::string>{"ttc-1", "ttc-0"}));
    EXPECT_EQ(preloaded->back().cached().displayName, "Renamed Face");
    EXPECT_NE(preloaded->front().cached().displayName, "Renamed Face");

    auto siblings = f.provider.getFontItems(f.font("ttc-1"));
    ASSERT_EQ(siblings.size(), 2u);
    for (const FontItem& item : siblings)
        EXPECT_EQ(item.id() == "ttc-0", item.cached().displayName == "Renamed Face") << item.id();
}

TEST(FontProvider, preloadHandsBackEachFaceOnce)
{
    ProviderFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.provider.getFontItem(f.font("ttc-0"));
    f.cache->remove({"ttc-1"});

    // ttc-0 is cached, ttc-1 is not: the file is loaded again and ttc-0 comes once.
    auto items = f.preload({f.font("ttc-0"), f.font("ttc-1"), f.font("cff-0"), f.font("ttc-1")});

    ASSERT_TRUE(items);
    EXPECT_EQ(idsOf(*items), (std::vector<std::string>{"ttc-0", "ttc-1", "cff-0"}));
    EXPECT_TRUE(f.cache->contains("cff-0"));
    EXPECT_TRUE(f.cache->contains("ttc-1"));
}

TEST(FontProvider, preloadCompletesWithTheCachedFontsWhenBookmarksCannotBeRead)
{
    ProviderFixture f;
    testing::LogCapture log;
    f.store(f.copy("GlyphoraTest.ttc"), "ttc-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "cff-");
    f.provider.getFontItem(f.font("cff-0"));
    const ManagedFont cached = f.font("cff-0");
    const ManagedFont uncached = f.font("ttc-0");

    // The worker cannot open the library: its file is gone from the path
    // (the main thread keeps its open connection).
    Gate gate;
    gate.close(f.stack);
    std::optional<std::vector<FontItem>> answer;
    f.provider.preload({uncached, cached}, [&](std::vector<FontItem> items) { answer = std::move(items); });
    const auto moved = f.config.file.parent_path() / "moved";
    std::filesystem::create_directory(moved);
    std::filesystem::rename(f.config.file, moved / "library.sqlite");
    std::filesystem::create_directory(f.config.file);
    gate.open();
    drainMainQueue([&] { return answer.has_value(); }, 10s);

    ASSERT_TRUE(answer);
    EXPECT_EQ(idsOf(*answer), (std::vector<std::string>{"cff-0"}));
    EXPECT_EQ(log.linesStartingWith("Could not load bookmarks").size(), 1u);
}

TEST(FontProvider, preloadsAnswerNewestFirst)
{
    ProviderFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "a-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "b-");
    f.store(f.copy("GlyphoraTestNames-Regular.ttf"), "c-");

    Gate gate;
    gate.close(f.stack);
    std::vector<std::string> order;
    for (const char* id : {"a-0", "b-0", "c-0"})
        f.provider.preload({f.font(id)}, [&order, id](std::vector<FontItem> items) {
            EXPECT_TRUE(isMainThread());
            EXPECT_FALSE(items.empty());
            order.push_back(id);
        });
    while (f.stack.pendingCount() != 3)
        std::this_thread::sleep_for(1ms);
    gate.open();
    drainMainQueue([&] { return order.size() == 3; }, 10s);

    EXPECT_EQ(order, (std::vector<std::string>{"c-0", "b-0", "a-0"}));
}

// A worker hands its items to the main queue and goes on: a main thread
// that waits for the stack without draining is not a deadlock, and the
// answers come in the order the loads ended once the queue drains.
TEST(FontProvider, workerHandsOverWithoutWaitingForTheMainThread)
{
    ProviderFixture f;
    f.store(f.copy("GlyphoraTest.ttc"), "a-");
    f.store(f.copy("GlyphoraTestCFF-Regular.otf"), "b-");

    Gate gate;
    gate.close(f.stack);
    // Newest first: the marker, pushed before the loads, runs after both.
    DispatchSemaphore loadsEnded(0);
    f.stack.push([&] { loadsEnded.signal(); });
    std::vector<std::string> order;
    for (const char* id : {"a-0", "b-0"})
        f.provider.preload({f.font(id)}, [&order, id](std::vector<FontItem>) { order.push_back(id); });
    gate.open();

    ASSERT_TRUE(loadsEnded.wait(10s)) << "a load waited for the main thread";
    EXPECT_TRUE(order.empty());
    drainMainQueue([&] { return order.size() == 2; }, 10s);
    EXPECT_EQ(order, (std::vector<std::string>{"b-0", "a-0"}));
}

TEST(FontProvider, placeholderIsMadeOnceAndCachedUnderTheEmptyId)
{
    ProviderFixture f;
    FontItem first = f.provider.placeholderFontItem();
    EXPECT_EQ(first.id(), "");
    EXPECT_TRUE(f.cache->contains(""));
    FontItem second = f.provider.placeholderFontItem();
    EXPECT_EQ(first.url(), second.url());
    EXPECT_EQ(f.cache->size(), 1u);
}

} // namespace
} // namespace glyphora
