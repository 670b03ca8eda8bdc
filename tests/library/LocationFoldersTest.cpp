#include "library/LocationFolders.h"

#include "storage/TagRepo.h"

#include "LibraryTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::thrownCode;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Type = StorableBookmarkType;
using DirError = ImportedDirectoryFinder::DirError;

class LocationFoldersTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    std::shared_ptr<DirRepo> dirs = std::make_shared<DirRepo>(store.db);
    fs::path dir = canonicalTempDir("location-folders");
    // What the file manager was asked to show, with the access held meanwhile.
    std::vector<std::pair<fs::path, std::int64_t>> revealed;
    LocationFolders folders{dirs, BookmarkManager(access.bookmarker(), store.repo, nullptr, true),
                            [this](const fs::path& url) {
                                if (!fs::exists(url))
                                    throw std::runtime_error("nothing at " + url.string());
                                revealed.emplace_back(url, access.accessor->accessedCount());
                            }};

    // A linked folder on disk with its folder tag.
    ManagedDirectory link(const std::string& name)
    {
        fs::create_directories(dir / name);
        auto stored = dirs->store({{SanitizedTag(Tag::fromDirectoryPath((dir / name).string()).id(), false),
                                    bookmarkRecord(dir / name, Type::importedDirectory, true, name),
                                    DirectoryOptions::defaultOptions}});
        EXPECT_THAT(stored.failed, IsEmpty());
        return stored.stored.at(0).second;
    }
    Tag tagOf(const std::string& name) { return Tag::fromDirectoryPath((dir / name).string()); }
};

} // namespace

TEST_F(LocationFoldersTest, ALocationsFolderIsWhereItsBookmarkLeadsNow)
{
    link("Fonts");
    link("Gone");
    fs::create_directories(dir / "Fonts/Sans");
    fs::rename(dir / "Fonts", dir / "Fonts Moved");
    fs::remove_all(dir / "Gone");
    TagRepo(store.db).create({SanitizedTag("Clients", true)});

    EXPECT_EQ(folders.directoryURL(tagOf("Fonts")), dir / "Fonts Moved");
    EXPECT_EQ(store.record("Fonts")->path, (dir / "Fonts").string()) << "looked up, not stored";
    // No longer resolving: the stored path.
    EXPECT_EQ(folders.directoryURL(tagOf("Gone")), dir / "Gone/");
    EXPECT_EQ(folders.directoryURL(Tag::directory("//nowhere")), std::nullopt);
    EXPECT_EQ(folders.directoryURL(Tag::custom("Clients")), std::nullopt);
    EXPECT_EQ(folders.directoryURL(Tag::all()), std::nullopt);

    // A folder inside a location follows it; without its location, its own path.
    EXPECT_EQ(folders.directoryURL(Tag::subdir(dir / "Fonts", "Sans")), dir / "Fonts Moved/Sans");
    EXPECT_EQ(folders.directoryURL(Tag::subdir(dir / "Elsewhere", "Sans")), dir / "Elsewhere/Sans");
    EXPECT_EQ(folders.directoryURL(Tag::subdir("", dir / "Loose")), dir / "Loose");
}

TEST_F(LocationFoldersTest, RevealingShowsTheFolderWithItsLocationOpenMeanwhile)
{
    link("Fonts");
    fs::create_directories(dir / "Fonts/Sans");
    folders.revealInFinder(tagOf("Fonts"));
    folders.revealInFinder(Tag::subdir(dir / "Fonts", "Sans"));
    EXPECT_THAT(revealed, ElementsAre(std::pair(dir / "Fonts", std::int64_t(1)),
                                      std::pair(dir / "Fonts/Sans", std::int64_t(1))));
    EXPECT_EQ(access.accessor->accessedCount(), 0u);

    // A folder inside the location that is gone: the reveal's error, access closed.
    EXPECT_THROW(folders.revealInFinder(Tag::subdir(dir / "Fonts", "Gone")), std::runtime_error);
    EXPECT_EQ(access.accessor->accessedCount(), 0u);

    EXPECT_EQ(thrownCode<DirError>([&] { folders.revealInFinder(Tag::subdir(dir / "Elsewhere", "Sans")); }),
              DirError::couldNotFindDirectory);
    EXPECT_EQ(thrownCode<DirError>([&] { folders.revealInFinder(Tag::subdir("", dir / "Fonts")); }),
              DirError::couldNotFindDirectory);
    EXPECT_EQ(thrownCode<DirError>([&] { folders.revealInFinder(Tag::directory("//nowhere")); }),
              DirError::couldNotFindDirectory);
    EXPECT_EQ(thrownCode<DirError>([&] { folders.revealInFinder(Tag::manual()); }), DirError::couldNotFindDirectory);

    // A location that is not reached: why, before any access or reveal.
    revealed.clear();
    fs::remove_all(dir / "Fonts");
    EXPECT_THROW(folders.revealInFinder(tagOf("Fonts")), Bookmarker::MissingFailure);
    EXPECT_THAT(revealed, IsEmpty());
    EXPECT_EQ(access.accessor->accessedCount(), 0u);
}
