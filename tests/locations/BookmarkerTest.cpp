#include "locations/Bookmarker.h"

#include "foundation/FileSystemHelpers.h"
#include "platform/facilities/bookmarks/BookmarkRecord.h"
#include "platform/facilities/trash/Trash.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Reason = Bookmarker::MissingReason;
using Resource = Bookmarker::ResolvedResource;

std::optional<Reason> missingReason(const Bookmarker::ResolveResult& result)
{
    if (const auto* missing = std::get_if<Bookmarker::Missing>(&result))
        return missing->reason;
    return std::nullopt;
}

// A resolver that answers with a path, stale or not, whatever the data.
BookmarkResolver answering(fs::path url, bool stale)
{
    BookmarkResolver resolver;
    resolver.customResolver = [url, stale](const BookmarkResolver::Data&, std::uint32_t) {
        return BookmarkResolver::Resolution{url, stale};
    };
    return resolver;
}

class BookmarkerTest : public ::testing::Test {
protected:
    AccessFixture access;
    fs::path dir = canonicalTempDir("bookmarker");
};

} // namespace

TEST_F(BookmarkerTest, ACurrentRegularBookmarkResolvesWithoutTakingACount)
{
    writeFile(dir / "Sans.otf", "OTTO");
    auto result = access.bookmarker()->resolve(FileBookmark::create(dir / "Sans.otf"), BookmarkScope::regular, true);
    EXPECT_EQ(result, Bookmarker::ResolveResult(Bookmarker::Resolved{{dir / "Sans.otf", BookmarkScope::regular}}));
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
    EXPECT_THAT(access.backend->calls(), IsEmpty());
}

TEST_F(BookmarkerTest, AStaleBookmarkIsRenewedWithDataForTheNewPlaceAndItsAccessClosedAgain)
{
    for (auto scope : {BookmarkScope::regular, BookmarkScope::secureReadable, BookmarkScope::secureWritable}) {
        SCOPED_TRACE(Bookmarker::name(scope));
        fs::path folder = canonicalTempDir("renew");
        writeFile(folder / "Serif.otf", "OTTO serif");
        auto data = FileBookmark::create(folder / "Serif.otf", creationOptions(scope));
        fs::rename(folder / "Serif.otf", folder / "Serif Text.otf");
        access.backend->clear();

        auto result = access.bookmarker()->resolve(data, scope, true);
        auto* renewed = std::get_if<Bookmarker::Renewed>(&result);
        ASSERT_NE(renewed, nullptr);
        EXPECT_EQ(renewed->resource, (Resource{folder / "Serif Text.otf", scope}));
        auto record = BookmarkRecord::decode(renewed->data);
        EXPECT_EQ(record.path, folder / "Serif Text.otf");
        EXPECT_EQ(record.creationOptions, creationOptions(scope));
        EXPECT_EQ(access.bookmarker()->resolve(renewed->data, scope, true),
                  Bookmarker::ResolveResult(Bookmarker::Resolved{{folder / "Serif Text.otf", scope}}));

        // A secure renewal opened access for the new data and closed it again.
        EXPECT_EQ(access.accessor->accessedCount(), 0u);
        if (scope == BookmarkScope::regular)
            EXPECT_THAT(access.backend->calls(), IsEmpty());
        else
            EXPECT_THAT(access.backend->calls(), ElementsAre("start " + (folder / "Serif Text.otf").string(),
                                                             "stop " + (folder / "Serif Text.otf").string()));
    }
}

TEST_F(BookmarkerTest, MissingReasons)
{
    writeFile(dir / "Trashed.otf", "OTTO trashed");
    writeFile(dir / "Deleted.otf", "OTTO deleted");
    writeFile(dir / "Locked.otf", "OTTO locked");
    writeFile(dir / "Uncreatable.otf", "OTTO uncreatable");
    auto trashed = FileBookmark::create(dir / "Trashed.otf");
    auto deleted = FileBookmark::create(dir / "Deleted.otf");
    auto locked = FileBookmark::create(dir / "Locked.otf", creationOptions(BookmarkScope::secureReadable));
    auto uncreatable = FileBookmark::create(dir / "Uncreatable.otf");

    Trash().moveToTrash(dir / "Trashed.otf");
    fs::remove(dir / "Deleted.otf");
    fs::rename(dir / "Locked.otf", dir / "Locked 2.otf");
    access.backend->refuse(dir / "Locked 2.otf");
    fs::rename(dir / "Uncreatable.otf", dir / "Uncreatable 2.otf");

    int creations = 0;
    BookmarkCreator counting;
    counting.customCreator = [&](const fs::path& url, BookmarkScope scope) {
        ++creations;
        if (url.filename() == "Uncreatable 2.otf")
            throw std::runtime_error("no room for bookmarks");
        return FileBookmark::create(url, creationOptions(scope));
    };
    auto bookmarker = access.bookmarker({}, counting);

    // In the Trash: found there, and no new bookmark is made for it.
    EXPECT_EQ(missingReason(bookmarker->resolve(trashed, BookmarkScope::regular, true)),
              Reason{Reason::FileTrashed{}});
    EXPECT_EQ(creations, 0);

    auto gone = missingReason(bookmarker->resolve(deleted, BookmarkScope::regular, true));
    ASSERT_TRUE(gone);
    auto* unresolved = std::get_if<Reason::CouldNotResolve>(&gone->value);
    ASSERT_NE(unresolved, nullptr);
    EXPECT_EQ(unresolved->error.error, BookmarkResolver::ResolveError::fileDoesntExist);

    // The renewal could not open access: the reason names the scope and where
    // the stale bookmark pointed, and no count is left behind.
    EXPECT_EQ(missingReason(bookmarker->resolve(locked, BookmarkScope::secureReadable, true)),
              (Reason{Reason::CouldNotRenew{Reason::RenewCouldNotAccess{BookmarkScope::secureReadable},
                                            dir / "Locked 2.otf"}}));
    EXPECT_EQ(access.accessor->holderCount(dir / "Locked 2.otf"), 0);

    auto uncreated = missingReason(bookmarker->resolve(uncreatable, BookmarkScope::regular, true));
    ASSERT_TRUE(uncreated);
    auto* renew = std::get_if<Reason::CouldNotRenew>(&uncreated->value);
    ASSERT_NE(renew, nullptr);
    EXPECT_EQ(renew->url, dir / "Uncreatable 2.otf");
    EXPECT_EQ(renew->error, Reason::RenewError(Reason::RenewCouldNotCreate{BookmarkCreator::CreationError::unexpected,
                                                                           "no room for bookmarks"}));
    EXPECT_EQ(uncreated->description(), "couldNotRenew(couldNotCreate(unexpected(no room for bookmarks)), " +
                                            (dir / "Uncreatable 2.otf").string() + ")");
}

TEST_F(BookmarkerTest, ARegularBookmarkNeedsAReadableFileOrOneTheSystemHandedOver)
{
    // Resolved to a path nothing can read (not even a privileged test run).
    const fs::path unreadable = dir / "nowhere/Ghost.otf";
    auto bookmarker = access.bookmarker(answering(unreadable, false));
    EXPECT_EQ(missingReason(bookmarker->resolve({0}, BookmarkScope::regular, true)),
              Reason{Reason::CouldNotAccess{}});
    // A security-scoped bookmark resolves without opening anything.
    EXPECT_EQ(bookmarker->resolve({0}, BookmarkScope::secureWritable, true),
              Bookmarker::ResolveResult(Bookmarker::Resolved{{unreadable, BookmarkScope::secureWritable}}));

    access.protector->extend({unreadable});
    EXPECT_EQ(bookmarker->resolve({0}, BookmarkScope::regular, true),
              Bookmarker::ResolveResult(Bookmarker::Resolved{{unreadable, BookmarkScope::regular}}));
}

TEST_F(BookmarkerTest, SecureAccessIsCountedOncePerPathAndEndedByTheLastHolder)
{
    auto bookmarker = access.bookmarker();
    const Resource font{dir / "Display.otf", BookmarkScope::secureReadable};
    const std::string path = font.url.string();

    auto first = bookmarker->startAccessing(font);
    auto second = bookmarker->startAccessing(font);
    EXPECT_TRUE(first.allAccessed && second.allAccessed);
    EXPECT_THAT(access.backend->calls(), ElementsAre("start " + path));
    first.stop();
    first.stop(); // a second call of the same stop gives nothing back twice
    EXPECT_THAT(access.backend->calls(), ElementsAre("start " + path));
    EXPECT_EQ(access.accessor->holderCount(font.url), 1);
    second.stop();
    EXPECT_THAT(access.backend->calls(), ElementsAre("start " + path, "stop " + path));

    // Stopping what has no count does nothing.
    bookmarker->stopAccessing({{font, true}});
    EXPECT_EQ(access.backend->calls().size(), 2u);

    // A refused start leaves no count.
    access.backend->refuse(font.url);
    auto refused = bookmarker->startAccessing(font);
    EXPECT_FALSE(refused.allAccessed);
    EXPECT_EQ(access.accessor->holderCount(font.url), 0);
    refused.stop();
    EXPECT_EQ(access.backend->calls().back(), "start " + path);
}

TEST_F(BookmarkerTest, WithAccessOpensWhatItCanAndClosesItWhateverTheBodyDoes)
{
    writeFile(dir / "Readable.otf", "OTTO");
    const std::vector<Resource> resources = {
        {dir / "A.otf", BookmarkScope::secureWritable},
        {dir / "B.otf", BookmarkScope::secureReadable},
        {dir / "Readable.otf", BookmarkScope::regular},
        {dir / "missing/Unreadable.otf", BookmarkScope::regular},
    };
    access.backend->refuse(dir / "B.otf");
    auto bookmarker = access.bookmarker();

    std::vector<Bookmarker::AccessOutcome> seen;
    EXPECT_THROW(bookmarker->withAccess(resources,
                                        [&](bool allAccessed, const std::vector<Bookmarker::AccessOutcome>& outcomes) {
                                            EXPECT_FALSE(allAccessed);
                                            seen = outcomes;
                                            EXPECT_EQ(access.accessor->holderCount(dir / "A.otf"), 1);
                                            Bookmarker::requireAccess(allAccessed, outcomes, [] { return 0; });
                                        }),
                 Bookmarker::AccessingFailure);
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
    EXPECT_THAT(Bookmarker::accessedResources(seen), ElementsAre(resources[0], resources[2]));
    EXPECT_THAT(Bookmarker::failedResources(seen), ElementsAre(resources[1], resources[3]));

    try {
        Bookmarker::requireAccess(false, seen, [] { return 0; });
        FAIL() << "did not throw";
    } catch (const Error<Bookmarker::AccessingError>& error) {
        EXPECT_EQ(error.code, Bookmarker::AccessingError::couldNotAccessResolved);
        EXPECT_THAT(dynamic_cast<const Bookmarker::AccessingFailure&>(error).resources(),
                    ElementsAre(resources[1], resources[3]));
    }
    EXPECT_EQ(bookmarker->withAccess({resources[0]}, [](bool allAccessed, const auto&) { return allAccessed; }), true);
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
}

TEST_F(BookmarkerTest, TheAccessingErrorTextListsTenResourcesAndCountsTheRest)
{
    writeFile(dir / "Present.otf", "OTTO");
    std::vector<Resource> resources;
    resources.push_back({dir / "Present.otf", BookmarkScope::secureReadable});
    for (int i = 1; i < 12; ++i)
        resources.push_back({dir / ("Gone" + std::to_string(i) + ".otf"), BookmarkScope::regular});

    const std::string text = Bookmarker::AccessingFailure(resources).message();
    std::string expected = "couldNotAccessResolved(" + (dir / "Present.otf").string() + " [@secureReadable " +
                           permissionInfo(dir / "Present.otf") + "]";
    for (int i = 1; i < 10; ++i)
        expected += ", " + (dir / ("Gone" + std::to_string(i) + ".otf")).string() + " [@regular ?]";
    expected += ") +2";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(Bookmarker::AccessingFailure({resources[1]}).message(),
              "couldNotAccessResolved(" + (dir / "Gone1.otf").string() + " [@regular ?])");
}

TEST(BookmarkCreator, ClassifiesFailuresAndMakesDataWithTheScopesOptions)
{
    fs::path dir = canonicalTempDir("creator");
    writeFile(dir / "Sans.otf", "OTTO");
    BookmarkCreator creator;
    for (auto scope : {BookmarkScope::regular, BookmarkScope::secureReadable, BookmarkScope::secureWritable})
        EXPECT_EQ(BookmarkRecord::decode(creator.createBookmark(dir / "Sans.otf", scope)).creationOptions,
                  creationOptions(scope));

    auto failure = [](const BookmarkCreator& c, const fs::path& path) -> std::optional<BookmarkCreator::CreationError> {
        try {
            c.createBookmark(path, BookmarkScope::regular);
        } catch (const Error<BookmarkCreator::CreationError>& error) {
            return error.code;
        }
        return std::nullopt;
    };
    EXPECT_EQ(failure(creator, dir / "Missing.otf"), BookmarkCreator::CreationError::fileDoesntExist);

    BookmarkCreator custom;
    custom.customCreator = [](const fs::path& path, BookmarkScope) -> BookmarkCreator::Data {
        if (path.filename() == "denied")
            throw std::system_error(EACCES, std::generic_category());
        if (path.filename() == "gone")
            raise(FileBookmark::BookmarkError::fileDoesntExist);
        throw std::runtime_error("broken");
    };
    EXPECT_EQ(failure(custom, "/x/denied"), BookmarkCreator::CreationError::couldNotOpenFile);
    EXPECT_EQ(failure(custom, "/x/gone"), BookmarkCreator::CreationError::fileDoesntExist);
    EXPECT_EQ(failure(custom, "/x/other"), BookmarkCreator::CreationError::unexpected);
}
