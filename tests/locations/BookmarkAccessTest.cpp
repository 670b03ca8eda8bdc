// The bookmark manager as other components hold it: all-or-nothing access,
// best-effort access, access to one item by path with its bookmark stored and
// forgotten, and access to an already resolved or a single linked folder.

#include "locations/BookmarkManager.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::LogCapture;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using Type = StorableBookmarkType;
using BookmarkError = BookmarkManager::BookmarkError;
using Resource = Bookmarker::ResolvedResource;

// The code the call failed with, or none.
template <typename E, typename F>
std::optional<E> codeOf(F&& call)
{
    try {
        call();
    } catch (const Error<E>& error) {
        return error.code;
    }
    return std::nullopt;
}

// The resources an access failure listed, or none when the call did not fail so.
template <typename F>
std::optional<std::vector<Resource>> accessFailure(F&& call)
{
    try {
        call();
    } catch (const Bookmarker::AccessingFailure& failure) {
        return failure.resources();
    }
    return std::nullopt;
}

class BookmarkAccessTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    fs::path dir = canonicalTempDir("access");
    int resolutions = 0;

    // A manager whose resolutions are counted.
    BookmarkManager manager()
    {
        BookmarkResolver counting;
        counting.customResolver = [this](const BookmarkResolver::Data& data, std::uint32_t options) {
            ++resolutions;
            const auto found = FileBookmark::resolve(data, options);
            return BookmarkResolver::Resolution{found.path, found.stale};
        };
        return BookmarkManager(access.bookmarker(counting), store.repo, nullptr, true);
    }
    ManagedBookmark storeFile(const std::string& id, const fs::path& path, Type type = Type::explicitlyImportedFile,
                              bool writable = true)
    {
        writeFile(path, "OTTO " + id);
        return store.add(bookmarkRecord(path, type, writable, id));
    }
    std::size_t held() { return access.accessor->accessedCount(); }
};

} // namespace

TEST_F(BookmarkAccessTest, AllOrNothingAccessGivesRenewedFilesFirstAndClosesAfterwards)
{
    auto stay = storeFile("stay", dir / "Stay.otf");
    auto moved = storeFile("moved", dir / "Moved.otf");
    auto gone = storeFile("gone", dir / "Gone.otf");
    fs::rename(dir / "Moved.otf", dir / "Moved Italic.otf");
    fs::remove(dir / "Gone.otf");

    std::vector<fs::path> seen;
    auto mgr = manager();
    const int value = mgr.withAccess(std::vector{stay, moved, gone}, [&](const BookmarkAccessing::URLs& urls) {
        seen = urls;
        // Open while the body runs, and the renewal is stored already.
        EXPECT_EQ(held(), 2u);
        EXPECT_EQ(store.record("moved")->path, (dir / "Moved Italic.otf").string());
        return 7;
    });
    EXPECT_EQ(value, 7);
    EXPECT_THAT(seen, ElementsAre(dir / "Moved Italic.otf", dir / "Stay.otf"));
    EXPECT_EQ(held(), 0u);
    // The missing record stays: access never deletes.
    EXPECT_TRUE(store.record("gone"));

    // Only missing bookmarks: the body runs with nothing.
    bool ran = false;
    mgr.withAccess(std::vector{gone}, [&](const BookmarkAccessing::URLs& urls) {
        ran = true;
        EXPECT_THAT(urls, IsEmpty());
    });
    EXPECT_TRUE(ran);

    // The body's error passes through, and access is closed all the same.
    EXPECT_THROW(mgr.withAccess(std::vector{stay}, [](const auto&) -> int { throw std::runtime_error("body"); }),
                 std::runtime_error);
    EXPECT_EQ(held(), 0u);
}

TEST_F(BookmarkAccessTest, OneFileThatDoesNotOpenFailsTheWholeAccessWithNothingLeftOpen)
{
    auto open = storeFile("open", dir / "Open.otf");
    auto locked = storeFile("locked", dir / "Locked.otf");
    access.backend->refuse(dir / "Locked.otf");
    auto mgr = manager();

    bool ran = false;
    auto failed = accessFailure([&] { mgr.withAccess(std::vector{open, locked}, [&](const auto&) { ran = true; }); });
    ASSERT_TRUE(failed);
    EXPECT_THAT(*failed, ElementsAre(Resource{dir / "Locked.otf", BookmarkScope::secureWritable}));
    EXPECT_FALSE(ran);
    EXPECT_EQ(held(), 0u);

    failed = accessFailure([&] { mgr.startAccessing({open, locked}); });
    ASSERT_TRUE(failed);
    EXPECT_THAT(*failed, ElementsAre(Resource{dir / "Locked.otf", BookmarkScope::secureWritable}));
    EXPECT_EQ(held(), 0u);

    // Started alone, the access stays open until stopped.
    auto opened = mgr.startAccessing({open});
    EXPECT_THAT(opened.urls, ElementsAre(dir / "Open.otf"));
    EXPECT_EQ(access.accessor->holderCount(dir / "Open.otf"), 1);
    opened.stop();
    EXPECT_EQ(held(), 0u);
}

TEST_F(BookmarkAccessTest, SoftAccessKeepsWhatOpenedUnchangedFilesFirst)
{
    auto moved = storeFile("moved", dir / "Moved.otf");
    auto stay = storeFile("stay", dir / "Stay.otf");
    auto locked = storeFile("locked", dir / "Locked.otf");
    auto gone = storeFile("gone", dir / "Gone.otf");
    fs::rename(dir / "Moved.otf", dir / "Moved Bold.otf");
    fs::remove(dir / "Gone.otf");
    access.backend->refuse(dir / "Locked.otf");

    auto mgr = manager();
    auto files = mgr.withSoftAccess(std::vector{moved, stay, locked, gone}, [&](const BookmarkSoftAccessing::Files& f) {
        EXPECT_EQ(held(), 2u);
        return f;
    });
    ASSERT_THAT(files, SizeIs(2));
    EXPECT_EQ(files[0].first, dir / "Stay.otf");
    EXPECT_EQ(files[0].second.id, "stay");
    EXPECT_EQ(files[1].first, dir / "Moved Bold.otf");
    EXPECT_EQ(files[1].second.id, "moved");
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(store.record("moved")->path, (dir / "Moved Bold.otf").string());

    EXPECT_THROW(mgr.withSoftAccess(std::vector{stay}, [](const auto&) { throw std::runtime_error("body"); }),
                 std::runtime_error);
    EXPECT_EQ(held(), 0u);
}

TEST_F(BookmarkAccessTest, OneItemIsFoundByItsPathAndWritableAccessNeedsAWritableBookmark)
{
    storeFile("readonly", dir / "ReadOnly.otf", Type::explicitlyImportedFile, false);
    storeFile("writable", dir / "Writable.otf");
    storeFile("found", dir / "Fonts/Found.otf", Type::implicitlyImportedFile);
    storeFile("gone", dir / "Gone.otf");
    fs::remove(dir / "Gone.otf");
    fs::create_directory_symlink(dir / "Fonts", dir / "Link to Fonts");
    auto mgr = manager();
    auto first = [](const fs::path& url) { return url; };

    EXPECT_EQ(codeOf<BookmarkError>([&] { mgr.withAccess(dir / "Unknown.otf", false, first); }),
              BookmarkError::notFound);
    EXPECT_EQ(codeOf<BookmarkError>([&] { mgr.withAccess(dir / "ReadOnly.otf", true, first); }),
              BookmarkError::notWritable);
    EXPECT_EQ(resolutions, 0) << "refused before anything was resolved";

    EXPECT_EQ(mgr.withAccess(dir / "ReadOnly.otf", false, first), dir / "ReadOnly.otf");
    EXPECT_EQ(mgr.withAccess(dir / "Writable.otf", true, first), dir / "Writable.otf");
    // A regular bookmark passes the writable check; a path through a link finds it.
    EXPECT_EQ(mgr.withAccess(dir / "Link to Fonts/Found.otf", true, first), dir / "Fonts/Found.otf");

    LogCapture log;
    EXPECT_EQ(codeOf<BookmarkError>([&] { mgr.withAccess(dir / "Gone.otf", false, first); }),
              BookmarkError::missing);
    EXPECT_THAT(log.linesStartingWith("BM missing"), SizeIs(1));
    EXPECT_EQ(held(), 0u);
}

TEST_F(BookmarkAccessTest, StoredBookmarksTakeTheScopeOfTheirKindAndCanBeForgotten)
{
    writeFile(dir / "Found.otf", "OTTO");
    writeFile(dir / "Chosen.otf", "OTTO");
    fs::create_directories(dir / "Scripts");
    std::vector<std::string> outcomes;
    auto completion = [&](const Result<Void>& result) {
        outcomes.push_back(isSuccess(result) ? "ok" : errorDescription(errorOf(result)));
    };
    auto mgr = manager();

    mgr.storeBookmark(dir / "Found.otf", Type::implicitlyImportedFile, completion);
    mgr.storeBookmark(dir / "Chosen.otf", Type::explicitlyImportedFile, completion);
    mgr.storeBookmark(dir / "Scripts", Type::scriptingDirectory, completion);
    EXPECT_THAT(outcomes, ElementsAre("ok", "ok", "ok"));

    auto found = *store.repo->bookmark(dir / "Found.otf");
    EXPECT_EQ(found.storableType(), Type::implicitlyImportedFile);
    EXPECT_EQ(found.scope(), BookmarkScope::regular);
    EXPECT_FALSE(found.isWritable);
    auto chosen = *store.repo->bookmark(dir / "Chosen.otf");
    EXPECT_EQ(chosen.scope(), BookmarkScope::secureWritable);
    auto scripts = *store.repo->bookmark(dir / "Scripts");
    EXPECT_EQ(scripts.storableType(), Type::scriptingDirectory);
    EXPECT_EQ(scripts.scope(), BookmarkScope::secureWritable);
    // The data leads back to the item.
    EXPECT_EQ(mgr.withAccess(dir / "Chosen.otf", true, [](const fs::path& url) { return url; }), dir / "Chosen.otf");

    // Nothing there: no bookmark can be made, nothing is stored.
    outcomes.clear();
    std::optional<BookmarkCreator::CreationError> creation;
    mgr.storeBookmark(dir / "Absent.otf", Type::explicitlyImportedFile, [&](const Result<Void>& result) {
        creation = codeOf<BookmarkCreator::CreationError>([&] { std::rethrow_exception(errorOf(result)); });
    });
    EXPECT_EQ(creation, BookmarkCreator::CreationError::fileDoesntExist);
    EXPECT_THAT(store.storedIds(), SizeIs(3));

    std::optional<BookmarkError> removal;
    mgr.removeBookmark(dir / "Absent.otf", [&](const Result<Void>& result) {
        removal = codeOf<BookmarkError>([&] { std::rethrow_exception(errorOf(result)); });
    });
    EXPECT_EQ(removal, BookmarkError::notFound);
    EXPECT_THAT(store.storedIds(), SizeIs(3));

    mgr.removeBookmark(dir / "Chosen.otf", completion);
    EXPECT_THAT(outcomes, ElementsAre("ok"));
    EXPECT_FALSE(store.repo->bookmark(dir / "Chosen.otf"));
    EXPECT_THAT(store.storedIds(), SizeIs(2));
}

TEST_F(BookmarkAccessTest, NewRecordsTakeTheGivenScopeAndIdOrTheDefaults)
{
    writeFile(dir / "Face.otf", "OTTO");
    auto mgr = manager();
    auto given = mgr.makeStorableBookmark(dir / "Face.otf", Type::explicitlyImportedFile,
                                          BookmarkScope::secureReadable, std::string("mine"));
    EXPECT_EQ(given.id, "mine");
    EXPECT_EQ(given.scope(), BookmarkScope::secureReadable);
    EXPECT_EQ(given.path, (dir / "Face.otf").string());
    auto fresh = mgr.makeStorableBookmark(dir / "Face.otf", Type::explicitlyImportedFile);
    EXPECT_EQ(fresh.scope(), BookmarkScope::secureWritable);
    EXPECT_EQ(fresh.id.size(), 36u);
    EXPECT_NE(fresh.id, mgr.makeStorableBookmark(dir / "Face.otf", Type::explicitlyImportedFile).id);
    EXPECT_THAT(store.storedIds(), IsEmpty()) << "made, not stored";
}

TEST_F(BookmarkAccessTest, ResolvedResourcesAreOpenedAllOrNothing)
{
    writeFile(dir / "A.otf", "OTTO");
    writeFile(dir / "B.otf", "OTTO");
    access.backend->refuse(dir / "B.otf");
    auto mgr = manager();
    const Resource a{dir / "A.otf", BookmarkScope::secureReadable};
    const Resource b{dir / "B.otf", BookmarkScope::secureReadable};

    EXPECT_EQ(mgr.withAccess(std::vector{a}, [&] { return held(); }), 1u);
    bool ran = false;
    auto failed = accessFailure([&] { mgr.withAccess(std::vector{a, b}, [&] { ran = true; }); });
    ASSERT_TRUE(failed);
    EXPECT_THAT(*failed, ElementsAre(b));
    EXPECT_FALSE(ran);
    EXPECT_EQ(held(), 0u);
}

TEST_F(BookmarkAccessTest, AFolderIsResolvedRenewedAndOpenedForOneOperation)
{
    fs::create_directories(dir / "Fonts");
    auto folder = store.add(bookmarkRecord(dir / "Fonts", Type::importedDirectory, true, "folder"));
    fs::rename(dir / "Fonts", dir / "Fonts Moved");
    auto mgr = manager();

    const fs::path reached = mgr.resolveAndAccess(std::vector{folder}, [&](const fs::path& url) {
        EXPECT_EQ(access.accessor->holderCount(url), 1);
        return url;
    });
    EXPECT_EQ(reached, dir / "Fonts Moved");
    EXPECT_EQ(store.record("folder")->path, (dir / "Fonts Moved").string());
    EXPECT_EQ(held(), 0u);

    EXPECT_THROW(mgr.resolveAndAccess(std::vector{*store.record("folder")},
                                      [](const fs::path&) -> int { throw std::runtime_error("body"); }),
                 std::runtime_error);
    EXPECT_EQ(held(), 0u);

    access.backend->refuse(dir / "Fonts Moved");
    EXPECT_TRUE(accessFailure([&] { mgr.resolveAndAccess(std::vector{*store.record("folder")}, [](const auto&) {}); }));
    EXPECT_EQ(held(), 0u);

    fs::remove_all(dir / "Fonts Moved");
    EXPECT_EQ(codeOf<BookmarkError>(
                  [&] { mgr.resolveAndAccess(std::vector{*store.record("folder")}, [](const auto&) {}); }),
              BookmarkError::missing);
}

TEST_F(BookmarkAccessTest, FolderAccessRunsWithTheFolderWhereItIsNowWithoutStoringIt)
{
    fs::create_directories(dir / "Fonts");
    auto folder = store.add(bookmarkRecord(dir / "Fonts", Type::importedDirectory, true, "folder"));
    fs::rename(dir / "Fonts", dir / "Fonts Elsewhere");
    auto mgr = manager();

    auto resource = mgr.withDirectoryAccess(folder, [&](const Resource& found) {
        EXPECT_EQ(access.accessor->holderCount(found.url), 1);
        return found;
    });
    EXPECT_EQ(resource, (Resource{dir / "Fonts Elsewhere", BookmarkScope::secureWritable}));
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(store.record("folder")->path, (dir / "Fonts").string()) << "the stale data stays";
    EXPECT_EQ(store.record("folder")->data, folder.data);

    // A folder in its place that does not open.
    fs::create_directories(dir / "Other");
    auto other = store.add(bookmarkRecord(dir / "Other", Type::importedDirectory, true, "other"));
    access.backend->refuse(dir / "Other");
    bool ran = false;
    auto failed = accessFailure([&] { mgr.withDirectoryAccess(other, [&](const Resource&) { ran = true; }); });
    ASSERT_TRUE(failed);
    EXPECT_THAT(*failed, ElementsAre(Resource{dir / "Other", BookmarkScope::secureWritable}));
    EXPECT_EQ(held(), 0u);

    // Moved where it does not open, and gone: not reached, and why.
    auto whyMissing = [&](const ManagedBookmark& record) -> std::optional<Bookmarker::MissingReason> {
        try {
            mgr.withDirectoryAccess(record, [&](const Resource&) { ran = true; });
        } catch (const Bookmarker::MissingFailure& failure) {
            return failure.reason();
        }
        return std::nullopt;
    };
    access.backend->refuse(dir / "Fonts Elsewhere");
    auto unrenewed = whyMissing(folder);
    ASSERT_TRUE(unrenewed);
    EXPECT_TRUE(std::holds_alternative<Bookmarker::MissingReason::CouldNotRenew>(unrenewed->value));
    fs::remove_all(dir / "Fonts Elsewhere");
    auto gone = whyMissing(folder);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(std::holds_alternative<Bookmarker::MissingReason::CouldNotResolve>(gone->value));
    EXPECT_FALSE(ran);
    EXPECT_EQ(held(), 0u);
}
