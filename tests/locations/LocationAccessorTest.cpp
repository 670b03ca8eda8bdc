#include "locations/LocationAccessor.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::LogCapture;
using glyphora::testing::StoreFixture;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using Type = StorableBookmarkType;
using Resource = Bookmarker::ResolvedResource;

struct ImportSystemFonts {
    explicit ImportSystemFonts(bool on) { Preferences::shared().set(on, Preferences::importSystemFonts()); }
    ~ImportSystemFonts() { Preferences::shared().set(true, Preferences::importSystemFonts()); }
};

class LocationAccessorTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    // The system's fonts take counts of their own; most tests leave them out.
    ImportSystemFonts systemFontsOff{false};
    fs::path dir = canonicalTempDir("locations");
    std::shared_ptr<BookmarkStoring> storage = store.repo;
    int listings = 0;
    std::function<std::vector<fs::path>()> systemFonts = [this] {
        ++listings;
        return std::vector<fs::path>{"/usr/share/fonts/a.ttf", "/usr/share/fonts/b.ttf"};
    };
    LocationAccessor accessor{[this] { return BookmarkManager(access.bookmarker(), storage, nullptr, true); },
                              access.accessor, access.protector, [this] { return systemFonts(); }};

    ManagedBookmark link(const std::string& name)
    {
        fs::create_directories(dir / name);
        return store.add(bookmarkRecord(dir / name, Type::importedDirectory, true, name));
    }
    std::vector<std::string> calls()
    {
        auto list = access.backend->calls();
        access.backend->clear();
        return list;
    }
    std::string start(const std::string& name) { return "start " + (dir / name).string(); }
    std::string stop(const std::string& name) { return "stop " + (dir / name).string(); }
};

} // namespace

TEST_F(LocationAccessorTest, StartOpensEveryLinkedFolderOnceAndOnlyWhenNothingIsHeld)
{
    link("Fonts");
    link("More Fonts");
    ImportSystemFonts on(true);
    accessor.start();
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Fonts", dir / "More Fonts"));
    EXPECT_THAT(calls(), ElementsAre(start("Fonts"), start("More Fonts")));
    // The system's fonts were handed to the sandbox protector.
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(access.protector->count(), 2u);

    try {
        accessor.start();
        ADD_FAILURE() << "started twice";
    } catch (const Error<LocationAccessor::AccessingError>& error) {
        EXPECT_EQ(error.code, LocationAccessor::AccessingError::couldNotAccessWhenAlreadyAccessing);
    }
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_EQ(listings, 1);

    accessor.stop();
    EXPECT_THAT(accessor.accessedURLs(), IsEmpty());
    EXPECT_THAT(calls(), ElementsAre(stop("Fonts"), stop("More Fonts")));
    EXPECT_EQ(access.accessor->holderCount(dir / "Fonts"), 0);

    ImportSystemFonts off(false);
    accessor.start();
    EXPECT_THAT(accessor.accessedURLs(), SizeIs(2));
    EXPECT_EQ(listings, 1) << "system fonts are left alone";
    accessor.stop();
}

TEST_F(LocationAccessorTest, AFailedListingOfSystemFontsIsLoggedAndTheFoldersStayOpen)
{
    link("Fonts");
    ImportSystemFonts on(true);
    systemFonts = []() -> std::vector<fs::path> { throw std::runtime_error("fontconfig is not there"); };
    LogCapture log;
    accessor.start();
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Fonts"));
    EXPECT_THAT(log.linesStartingWith("Could not get available descriptors"),
                ElementsAre(HasSubstr("fontconfig is not there")));
    accessor.stop();
}

TEST_F(LocationAccessorTest, RefreshKeepsHeldFoldersOpensNewOnesAndLetsTheOthersGo)
{
    link("Kept");
    auto unlinked = link("Unlinked");
    accessor.start();
    accessor.access(dir / "Just Linked/");
    calls();
    EXPECT_EQ(access.accessor->holderCount(dir / "Just Linked"), 1);

    link("New");
    link("Locked");
    access.backend->refuse(dir / "Locked");
    store.repo->remove(std::vector{unlinked}, false, [](const Result<Void>&) {});
    LogCapture log;
    accessor.refresh();

    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Kept", dir / "New"));
    // Kept is not opened again; what is no longer linked (or was only
    // recorded) is let go, and the folder that does not open is left out.
    EXPECT_THAT(calls(), ElementsAre(stop("Just Linked"), stop("Unlinked"), start("New"), start("Locked")));
    EXPECT_EQ(access.accessor->holderCount(dir / "Kept"), 1);
    EXPECT_EQ(access.accessor->holderCount(dir / "Just Linked"), 0);
    EXPECT_EQ(access.accessor->holderCount(dir / "Locked"), 0);
    EXPECT_THAT(log.linesStartingWith("Could not access location"),
                ElementsAre(HasSubstr("couldNotAccessResolved(" + (dir / "Locked").string())));
    EXPECT_THAT(log.linesStartingWith("Accessing imported locations"),
                ElementsAre(HasSubstr("Accessing imported locations, 2 (")));
    accessor.stop();
}

TEST_F(LocationAccessorTest, RefreshStoresMovedFoldersAndFailsUnchangedWhenTheStoreCannotBeRead)
{
    link("Fonts");
    accessor.start();
    fs::rename(dir / "Fonts", dir / "Fonts Moved");
    accessor.refresh();
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Fonts Moved"));
    EXPECT_EQ(store.record("Fonts")->path, (dir / "Fonts Moved").string());
    EXPECT_EQ(access.accessor->holderCount(dir / "Fonts"), 0);

    DatabaseConfiguration unreadable;
    unreadable.file = dir / "no such folder" / "library.sqlite";
    storage = std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>(), unreadable);
    calls();
    EXPECT_ANY_THROW(accessor.refresh());
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Fonts Moved"));
    EXPECT_THAT(calls(), IsEmpty());

    // With no linked folder left, nothing is held.
    storage = store.repo;
    store.repo->remove(std::vector<std::string>{"Fonts"}, false, [](const Result<Void>&) {});
    LogCapture log;
    accessor.refresh();
    EXPECT_THAT(accessor.accessedURLs(), IsEmpty());
    EXPECT_THAT(log.linesStartingWith("Accessing imported locations"),
                ElementsAre(HasSubstr("Accessing imported locations, 0 (")));
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
}

TEST_F(LocationAccessorTest, RecordingAFolderCountsItOnceWithoutOpeningIt)
{
    accessor.access(dir / "Chosen");
    accessor.access(dir / "Chosen/");
    accessor.access(dir / "./Chosen");
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Chosen"));
    EXPECT_EQ(access.accessor->holderCount(dir / "Chosen"), 1);
    EXPECT_THAT(calls(), IsEmpty());

    // Someone else holds it too: our end leaves theirs open.
    access.accessor->startAccessing(dir / "Chosen");
    accessor.stop();
    EXPECT_EQ(access.accessor->holderCount(dir / "Chosen"), 1);
    EXPECT_THAT(calls(), IsEmpty());
    access.accessor->stopAccessing(dir / "Chosen");
    EXPECT_THAT(calls(), ElementsAre(stop("Chosen")));
}

TEST_F(LocationAccessorTest, RenewedFoldersMoveTheirAccessToTheNewPlace)
{
    link("Old");
    accessor.start();
    fs::create_directories(dir / "New");
    fs::create_directories(dir / "Elsewhere");
    fs::create_directories(dir / "Closed");
    access.backend->refuse(dir / "Closed");
    calls();

    LogCapture log;
    accessor.didRenew({
        // Under the stored path, as the bookmark manager hands it on.
        {dir / "Old/", Resource{dir / "New", BookmarkScope::secureWritable}},
        // Not held before: only opened.
        {dir / "Unknown", Resource{dir / "Elsewhere", BookmarkScope::secureWritable}},
    });
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Elsewhere", dir / "New"));
    EXPECT_THAT(calls(), ElementsAre(stop("Old"), start("New"), start("Elsewhere")));
    EXPECT_THAT(log.linesStartingWith("Accessing moved location"), SizeIs(2));

    accessor.didRenew({{dir / "New", Resource{dir / "Closed", BookmarkScope::secureWritable}}});
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Elsewhere"));
    EXPECT_THAT(log.linesStartingWith("Could not access updated directories"),
                ElementsAre(HasSubstr("couldNotAccessResolved(" + (dir / "Closed").string())));
    accessor.stop();
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
}

TEST_F(LocationAccessorTest, TheBookmarkManagerMovesTheAccessOfALinkedFolderThatMoved)
{
    auto folder = link("Fonts");
    accessor.start();
    fs::rename(dir / "Fonts", dir / "Fonts Renamed");

    auto shared = std::shared_ptr<LocationAccessor>(&accessor, [](LocationAccessor*) {});
    BookmarkManager manager(access.bookmarker(), store.repo, shared, true);
    auto changes = manager.resolve({folder}, true, true);
    EXPECT_THAT(changes.renewed, SizeIs(1));
    EXPECT_THAT(accessor.accessedURLs(), ElementsAre(dir / "Fonts Renamed"));
    EXPECT_EQ(access.accessor->holderCount(dir / "Fonts"), 0);
    accessor.stop();
}
