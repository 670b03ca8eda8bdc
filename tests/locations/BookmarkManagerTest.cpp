#include "locations/BookmarkManager.h"

#include "base/support/Reporting.h"
#include "platform/facilities/trash/Trash.h"
#include "storage/Database.h"

#include "LocationsTestSupport.h"
#include "ScratchStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::LogCapture;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using Resource = Bookmarker::ResolvedResource;
using Type = StorableBookmarkType;

std::vector<std::string> paths(const std::vector<ManagedBookmark>& records)
{
    std::vector<std::string> list;
    for (const auto& record : records)
        list.push_back(record.path);
    return list;
}

template <typename Entry>
std::vector<fs::path> urls(const std::vector<Entry>& entries)
{
    std::vector<fs::path> list;
    for (const auto& entry : entries)
        list.push_back(entry.resource.url);
    return list;
}

// A record whose data is one byte, its number, for a scripted resolver.
ManagedBookmark scripted(std::uint8_t number, Type type, bool writable = true)
{
    ManagedBookmark record;
    record.id = "bm" + std::to_string(number);
    record.path = "/stored/" + std::to_string(number) + ".otf";
    record.data = {number};
    record.setStorableType(type);
    record.isWritable = writable;
    return record;
}

// Answers for each record number; counts the calls and the threads they ran on.
struct Script {
    std::function<BookmarkResolver::Resolution(std::uint8_t)> answer;
    std::mutex mutex;
    std::map<std::uint8_t, int> calls;
    std::map<std::uint8_t, std::thread::id> threads;

    BookmarkResolver resolver()
    {
        BookmarkResolver resolver;
        resolver.customResolver = [this](const BookmarkResolver::Data& data, std::uint32_t) {
            {
                std::lock_guard hold(mutex);
                ++calls[data.at(0)];
                threads[data.at(0)] = std::this_thread::get_id();
            }
            return answer(data.at(0));
        };
        return resolver;
    }
};

// New data for a renewal: the new path's bytes.
BookmarkCreator echoingCreator()
{
    BookmarkCreator creator;
    creator.customCreator = [](const fs::path& url, BookmarkScope) {
        return BookmarkCreator::Data(url.native().begin(), url.native().end());
    };
    return creator;
}

struct SpyDirAccessor : DirAccesssing {
    int refreshes = 0;
    bool failRefresh = false;
    std::function<void()> onRefresh;
    std::vector<std::map<fs::path, Resource>> renewals;

    void refresh() override
    {
        ++refreshes;
        if (failRefresh)
            throw std::runtime_error("locations unreachable");
        if (onRefresh)
            onRefresh();
    }
    void didRenew(const std::map<fs::path, Resource>& directories) override { renewals.push_back(directories); }
};

struct CountingProgress : ProgressUpdatable {
    std::atomic<int> units{0};
    void increment() override { ++units; }
};

class BookmarkManagerTest : public ::testing::Test {
protected:
    AccessFixture access;
    Script script;
    std::shared_ptr<SpyDirAccessor> dirs = std::make_shared<SpyDirAccessor>();

    BookmarkManager manager(bool allowRecovery = true, bool withDirs = true, BookmarkCreator creator = {})
    {
        return BookmarkManager(access.bookmarker(script.resolver(), std::move(creator)), nullptr,
                               withDirs ? dirs : nullptr, allowRecovery);
    }
};

} // namespace

TEST_F(BookmarkManagerTest, AnEmptyBatchGivesThreeEmptyListsAndDoesNothingElse)
{
    LogCapture log;
    auto changes = manager().resolve({}, true, true);
    EXPECT_THAT(changes.missing, IsEmpty());
    EXPECT_THAT(changes.renewed, IsEmpty());
    EXPECT_THAT(changes.resolved, IsEmpty());
    EXPECT_EQ(dirs->refreshes, 0);
    EXPECT_THAT(dirs->renewals, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(BookmarkManagerTest, BatchesUpToTenStayOnTheCallingThreadLongerOnesRunInChunksOfTen)
{
    script.answer = [](std::uint8_t n) { return BookmarkResolver::Resolution{"/f/" + std::to_string(n), false}; };
    for (std::size_t count : {std::size_t(10), std::size_t(11), std::size_t(35)}) {
        SCOPED_TRACE(count);
        script.threads.clear();
        std::vector<ManagedBookmark> records;
        for (std::size_t i = 0; i < count; ++i)
            records.push_back(scripted(static_cast<std::uint8_t>(i), Type::explicitlyImportedFile));
        CountingProgress progress;
        auto changes = manager().resolve(records, true, true, &progress);

        EXPECT_EQ(progress.units, static_cast<int>(count));
        ASSERT_THAT(changes.resolved, SizeIs(count));
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(changes.resolved[i].resource.url, "/f/" + std::to_string(i)) << "input order";
        if (count <= 10) {
            for (const auto& [number, thread] : script.threads)
                EXPECT_EQ(thread, std::this_thread::get_id());
        } else {
            // Each chunk of ten runs on one thread.
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(script.threads[static_cast<std::uint8_t>(i)],
                          script.threads[static_cast<std::uint8_t>(i - i % 10)]);
        }
    }
}

TEST_F(BookmarkManagerTest, RenewedLinkedFoldersAreHandedToTheLocationAccessorUnderTheirOldPath)
{
    fs::path dir = canonicalTempDir("renewed-folders");
    fs::create_directories(dir / "Fonts");
    fs::create_directories(dir / "Scripts");
    writeFile(dir / "Fonts/Sans.otf", "OTTO");
    auto folder = bookmarkRecord(dir / "Fonts", Type::importedDirectory);
    auto scripts = bookmarkRecord(dir / "Scripts", Type::scriptingDirectory);
    auto file = bookmarkRecord(dir / "Fonts/Sans.otf", Type::explicitlyImportedFile, false);
    fs::rename(dir / "Fonts", dir / "Fonts Moved");
    fs::rename(dir / "Scripts", dir / "Scripts Moved");

    for (bool withDirs : {true, false}) {
        SCOPED_TRACE(withDirs);
        dirs->renewals.clear();
        auto changes = BookmarkManager(access.bookmarker(), nullptr, withDirs ? dirs : nullptr, true)
                           .resolve({folder, scripts, file}, true, true);
        EXPECT_THAT(urls(changes.renewed),
                    ElementsAre(dir / "Fonts Moved", dir / "Scripts Moved", dir / "Fonts Moved/Sans.otf"));
        if (withDirs) {
            ASSERT_THAT(dirs->renewals, SizeIs(1));
            EXPECT_THAT(dirs->renewals[0],
                        ElementsAre(std::pair(folder.url(), Resource{dir / "Fonts Moved", BookmarkScope::secureWritable})));
            EXPECT_EQ(folder.url(), (dir / "Fonts").string() + "/");
        } else {
            EXPECT_THAT(dirs->renewals, IsEmpty());
        }
    }
}

TEST_F(BookmarkManagerTest, RecoveryReopensTheLinkedFoldersOnceAndRetriesWhatTheyHold)
{
    fs::path dir = canonicalTempDir("recovery");
    writeFile(dir / "Fonts/Reached.otf", "OTTO reached");
    writeFile(dir / "Fonts/Other.otf", "OTTO other");
    // Record 0 is reached through its linked folder: until the folder is
    // reopened, its new place cannot be read, so it cannot be renewed.
    bool reopened = false;
    script.answer = [&](std::uint8_t n) -> BookmarkResolver::Resolution {
        if (n == 0)
            return reopened ? BookmarkResolver::Resolution{dir / "Fonts/Reached.otf", false}
                            : BookmarkResolver::Resolution{dir / "closed/Reached.otf", true};
        if (n == 2)
            return {dir / "closed/Secure.otf", true};
        return {dir / "Fonts/Other.otf", false};
    };
    dirs->onRefresh = [&] { reopened = true; };
    access.backend->refuse(dir / "closed/Secure.otf");

    struct Case {
        const char* label;
        bool canRecover;
        bool allowRecovery;
        bool withDirs;
        bool failRefresh;
        Type firstType;
        int refreshes;
        bool retried;
        bool recovered;
    };
    const Case cases[] = {
        {"recovered", true, true, true, false, Type::implicitlyImportedFile, 1, true, true},
        {"not this call", false, true, true, false, Type::implicitlyImportedFile, 0, false, false},
        {"not this manager", true, false, true, false, Type::implicitlyImportedFile, 0, false, false},
        {"secure bookmark", true, true, true, false, Type::explicitlyImportedFile, 0, false, false},
        {"reopening fails", true, true, true, true, Type::implicitlyImportedFile, 1, false, false},
        {"retried without an accessor", true, true, false, false, Type::implicitlyImportedFile, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reopened = false;
        script.calls.clear();
        dirs->refreshes = 0;
        dirs->failRefresh = c.failRefresh;
        auto first = scripted(0, c.firstType);
        auto second = scripted(1, Type::implicitlyImportedFile);
        auto secure = scripted(2, Type::explicitlyImportedFile);
        if (c.firstType == Type::explicitlyImportedFile)
            access.backend->refuse(dir / "closed/Reached.otf");

        LogCapture log;
        auto changes = manager(c.allowRecovery, c.withDirs).resolve({first, second, secure}, true, c.canRecover);
        EXPECT_EQ(dirs->refreshes, c.refreshes);
        // The retry takes every missing record once more, and only once.
        EXPECT_EQ(script.calls[0], c.retried ? 2 : 1);
        EXPECT_EQ(script.calls[2], c.retried ? 2 : 1);
        EXPECT_EQ(log.linesStartingWith("Recovering...").size(), c.retried || c.failRefresh ? 1u : 0u);
        EXPECT_EQ(log.linesStartingWith("Recovered").size(), c.retried ? 1u : 0u);
        if (c.recovered) {
            EXPECT_THAT(urls(changes.resolved), ElementsAre(dir / "Fonts/Other.otf", dir / "Fonts/Reached.otf"));
            EXPECT_THAT(paths(changes.missing), ElementsAre("/stored/2.otf"));
            EXPECT_THAT(log.linesStartingWith("Recovering..."), ElementsAre(HasSubstr("Recovering..., 2 (")));
            EXPECT_THAT(log.linesStartingWith("Recovered"), ElementsAre(HasSubstr("Recovered, 1, 0, 1 (")));
        } else {
            EXPECT_THAT(urls(changes.resolved), ElementsAre(dir / "Fonts/Other.otf"));
            EXPECT_THAT(paths(changes.missing), ElementsAre("/stored/0.otf", "/stored/2.otf"));
        }
        EXPECT_EQ(log.linesStartingWith("Could not recover after inaccessible missing bookmark").size(),
                  c.failRefresh ? 1u : 0u);
    }
}

TEST_F(BookmarkManagerTest, TheRenewedLineCountsEveryRenewalAndNamesTheFirstTen)
{
    script.answer = [](std::uint8_t n) { return BookmarkResolver::Resolution{"/new/" + std::to_string(n), true}; };
    std::vector<ManagedBookmark> records;
    for (std::uint8_t i = 0; i < 12; ++i)
        records.push_back(scripted(i, Type::explicitlyImportedFile));

    LogCapture log;
    auto changes = manager(true, true, echoingCreator()).resolve(records, true, true);
    ASSERT_THAT(changes.renewed, SizeIs(12));
    EXPECT_EQ(changes.renewed[3].data, BookmarkCreator::Data({'/', 'n', 'e', 'w', '/', '3'}));
    EXPECT_THAT(log.linesStartingWith("Renewed bookmarks"),
                ElementsAre(HasSubstr("Renewed bookmarks, 12, [/new/0, /new/1, /new/2, /new/3, /new/4, /new/5, "
                                      "/new/6, /new/7, /new/8, /new/9] (")));
    EXPECT_THAT(log.linesStartingWith("BM moved"), SizeIs(12));
    EXPECT_THAT(log.linesStartingWith("Missing bookmarks"), IsEmpty());
}

TEST_F(BookmarkManagerTest, ConversionsListRenewedBeforeResolvedAndUpdateTheRenewedOnly)
{
    script.answer = [](std::uint8_t n) {
        if (n == 1)
            throw std::system_error(ENOENT, std::generic_category());
        return BookmarkResolver::Resolution{"/now/" + std::to_string(n), n == 2};
    };
    auto records = std::vector{scripted(0, Type::explicitlyImportedFile), scripted(1, Type::explicitlyImportedFile),
                               scripted(2, Type::explicitlyImportedFile)};
    auto changes = manager(true, true, echoingCreator()).resolve(records, true, true);

    auto result = BookmarkManager::resolvedResources(changes);
    EXPECT_THAT(result.missing, ElementsAre(fs::path("/stored/1.otf")));
    ASSERT_THAT(result.resolved, SizeIs(2));
    EXPECT_EQ(result.resolved[0].bookmark.id, "bm2");
    EXPECT_EQ(result.resolved[1].bookmark.id, "bm0");
    EXPECT_THAT(BookmarkManager::resources(changes),
                ElementsAre(Resource{"/now/2", BookmarkScope::secureWritable},
                            Resource{"/now/0", BookmarkScope::secureWritable}));
    auto updates = BookmarkManager::resolvedPaths(changes.renewed);
    ASSERT_THAT(updates, SizeIs(1));
    EXPECT_EQ(updates[0].bookmark.id, "bm2");
    EXPECT_EQ(updates[0].newPath, "/now/2");
    EXPECT_EQ(updates[0].newData, BookmarkCreator::Data({'/', 'n', 'o', 'w', '/', '2'}));
    EXPECT_THAT(BookmarkManager::resolvedPaths({}), IsEmpty());
}

// The library as it is stored: a linked folder with font files that the user
// then renames, moves, deletes and trashes.
TEST(BookmarkManagerLibrary, MovedFontsInALinkedFolderResolveAgainAndTheirBookmarksAreRenewed)
{
    fs::path dir = canonicalTempDir("library");
    fs::path fonts = dir / "Fonts";
    for (const char* name : {"Stay.otf", "Renamed.otf", "a/Sibling.otf", "a/Deep.otf", "Deleted.otf", "Trashed.otf"})
        writeFile(fonts / name, std::string("OTTO ") + name);
    fs::create_directories(fonts / "b");
    fs::create_directories(fonts / "c/d/e");

    const DatabaseConfiguration configuration = glyphora::testing::scratchConfiguration("library.sqlite", "library-store");
    auto database = Database::open(configuration);
    std::vector<ManagedBookmark> stored = {bookmarkRecord(fonts, Type::importedDirectory)};
    for (const char* name : {"Stay.otf", "Renamed.otf", "a/Sibling.otf", "a/Deep.otf", "Deleted.otf", "Trashed.otf"})
        stored.push_back(bookmarkRecord(fonts / name, Type::implicitlyImportedFile));
    database->write([&] {
        for (auto& record : stored)
            database->add(record);
    });

    fs::rename(fonts / "Renamed.otf", fonts / "Renamed Regular.otf");
    fs::rename(fonts / "a/Sibling.otf", fonts / "b/Sibling.otf");
    fs::rename(fonts / "a/Deep.otf", fonts / "c/d/e/Deep.otf");
    fs::remove(fonts / "Deleted.otf");
    Trash().moveToTrash(fonts / "Trashed.otf");

    auto records = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), configuration);
    auto manager = BookmarkManager::make(records);
    auto changes = manager.resolve(records->allBookmarks(), true, true);
    EXPECT_THAT(urls(changes.resolved), ElementsAre(fonts, fonts / "Stay.otf"));
    EXPECT_THAT(urls(changes.renewed),
                ElementsAre(fonts / "Renamed Regular.otf", fonts / "b/Sibling.otf", fonts / "c/d/e/Deep.otf"));
    EXPECT_THAT(paths(changes.missing), ElementsAre((fonts / "Deleted.otf").string(), (fonts / "Trashed.otf").string()));

    // Stored as the store refresh stores renewals, the bookmarks are current.
    database->write([&] {
        for (const auto& update : BookmarkManager::resolvedPaths(changes.renewed)) {
            database->modify<ManagedBookmark>(update.bookmark.key, [&](ManagedBookmark& record) {
                record.path = update.newPath;
                record.data = update.newData;
            });
        }
    });
    auto again = manager.resolve(records->allBookmarks(), true, true);
    EXPECT_THAT(again.renewed, IsEmpty());
    EXPECT_THAT(urls(again.resolved), ElementsAre(fonts, fonts / "Stay.otf", fonts / "Renamed Regular.otf",
                                                  fonts / "b/Sibling.otf", fonts / "c/d/e/Deep.otf"));
    EXPECT_THAT(again.missing, SizeIs(2));
}

TEST_F(BookmarkManagerTest, AnUnexpectedRenewalFailureIsReportedWithTheHomeFolderAsTilde)
{
    struct KeepingReporter : Reporting {
        std::vector<nlohmann::json> extras;
        void report(const std::string&, const nlohmann::json& extra, ReportLevel) override { extras.push_back(extra); }
    };
    const fs::path home = std::getenv("HOME");
    script.answer = [&](std::uint8_t n) -> BookmarkResolver::Resolution {
        if (n == 0)
            return {home / "Fonts/Moved.otf", true};
        return {home / "Fonts/Gone.otf", true};
    };
    BookmarkCreator failing;
    failing.customCreator = [](const fs::path& url, BookmarkScope) -> BookmarkCreator::Data {
        if (url.filename() == "Moved.otf")
            throw std::runtime_error("bookmark service broke");
        raise(FileBookmark::BookmarkError::fileDoesntExist, "vanished");
    };

    LogCapture log;
    auto reporter = std::make_shared<KeepingReporter>();
    Support::logger().setReporter(reporter);
    auto changes = manager(true, true, failing)
                       .resolve({scripted(0, Type::explicitlyImportedFile), scripted(1, Type::explicitlyImportedFile)},
                                true, true);
    Support::logger().setReporter(nullptr);

    EXPECT_THAT(paths(changes.missing), ElementsAre("/stored/0.otf", "/stored/1.otf"));
    // Only the unexpected failure is an error; the local log keeps the full path.
    EXPECT_THAT(log.linesStartingWith("BM missing, could not renew/create"),
                ElementsAre(HasSubstr("bookmark service broke, " + (home / "Fonts/Moved.otf").string())));
    ASSERT_THAT(reporter->extras, SizeIs(1));
    EXPECT_EQ(reporter->extras[0]["info"], nlohmann::json::array({"BM missing, could not renew/create",
                                                                  "bookmark service broke", "~/Fonts/Moved.otf"}));
    EXPECT_THAT(log.linesStartingWith("BM missing, couldNotRenew(couldNotCreate(fileDoesntExist"), SizeIs(1));
}
