#include "library/ImportedDirectoryFinder.h"
#include "library/FontSource.h"

#include "storage/repos/TagRepo.h"

#include "LibraryTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphora;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::LogCapture;
using glyphora::testing::StoreFixture;
using glyphora::testing::thrownCode;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

using Type = StorableBookmarkType;
using DirError = ImportedDirectoryFinder::DirError;

class ImportedDirectoryFinderTest : public ::testing::Test {
protected:
    StoreFixture store;
    std::shared_ptr<DirRepo> dirs = std::make_shared<DirRepo>(store.db);
    ImportedDirectoryFinder finder{dirs, [this] { return BookmarkManager::make(store.repo); }};

    // A linked folder at the path (not on disk) with its folder tag.
    ManagedDirectory link(const std::string& path, std::optional<std::string> tagName = {})
    {
        ManagedBookmark bookmark;
        bookmark.id = "dir:" + path;
        bookmark.path = path;
        bookmark.setStorableType(Type::importedDirectory);
        return linkRecord(bookmark, tagName.value_or(Tag::fromDirectoryPath(path).id()));
    }
    ManagedDirectory linkRecord(ManagedBookmark bookmark, const std::string& tagName)
    {
        auto stored = dirs->store({{SanitizedTag(tagName, false), bookmark, DirectoryOptions::defaultOptions}});
        EXPECT_THAT(stored.failed, IsEmpty());
        return stored.stored.at(0).second;
    }
    std::vector<std::string> cachedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& dir : finder.cache())
            paths.push_back(dir.path);
        return paths;
    }
};

} // namespace

TEST_F(ImportedDirectoryFinderTest, FoldersAreCachedByPathAndFilesInsideThemAreFound)
{
    link("/home/me/Fonts");
    link("/a/b");
    link("/a");
    auto unbookmarked = link("/gone");
    store.db->write([&] { store.db->remove<ManagedBookmark>(*unbookmarked.bookmark); });

    EXPECT_THAT(cachedPaths(), ElementsAre("/a/", "/a/b/", "/home/me/Fonts/"));
    EXPECT_EQ(finder.cache().front().tag, Tag::directory("//a"));
    EXPECT_EQ(finder.cache().front().managedTag.name, "//a");

    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"/home/me/Fonts/a.otf", true},
        {"/home/me/Fonts/deep/er/a.otf", true},
        {"/home/me/FontsExtra/b.otf", false},
        {"/HOME/me/fonts/a.otf", false}, // another folder on Linux
        {"/home/me/Fonts", false},       // the folder itself
        {"/a/b/c.ttf", true},
        {"/gone/x.otf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finder.isInImportedDirectory(c.path), c.inside) << c.path;
    // The innermost folder is the last one that holds the file.
    const auto& cache = finder.cache();
    auto innermost = std::find_if(cache.rbegin(), cache.rend(),
                                  [](const auto& dir) { return std::string("/a/b/c.ttf").starts_with(dir.path); });
    EXPECT_EQ(innermost->path, "/a/b/");

    // Read once: folders linked later are not seen by this finder.
    link("/later");
    EXPECT_FALSE(finder.isInImportedDirectory("/later/x.otf"));
    EXPECT_TRUE(ImportedDirectoryFinder(dirs).isInImportedDirectory("/later/x.otf"));

    // Every folder with a bookmark, read afresh, in the store's order.
    EXPECT_THAT(finder.allDirectoryURLs(), ElementsAre("/home/me/Fonts/", "/a/b/", "/a/", "/later/"));
}

TEST_F(ImportedDirectoryFinderTest, APathThroughALinkIsFoundWhereItLeads)
{
    const fs::path dir = canonicalTempDir("finder");
    fs::create_directories(dir / "Fonts");
    glyphora::testing::writeFile(dir / "Fonts/a.otf", "OTTO");
    fs::create_directory_symlink(dir / "Fonts", dir / "Shortcut");
    link((dir / "Fonts").string());
    EXPECT_TRUE(finder.isInImportedDirectory(dir / "Shortcut/a.otf"));
    EXPECT_FALSE(ImportedDirectoryFinder(std::make_shared<DirRepo>(store.db)).isInImportedDirectory(dir / "a.otf"));
}

TEST_F(ImportedDirectoryFinderTest, SourcesAreOrderedByDisplayNameNumbersByValue)
{
    link("/f/Fonts 10");
    link("/f/Fonts 2");
    link("/f/alpha");
    link("/f/Zeta");
    std::vector<Tag> sources = {Tag::directory("//f/Zeta"),   Tag::system(),   Tag::directory("//f/Fonts 10"),
                                Tag::manual(),                Tag::fontBook(), Tag::directory("//f/Fonts 2"),
                                Tag::directory("//f/alpha")};
    std::stable_sort(sources.begin(), sources.end(),
                     [&](const Tag& a, const Tag& b) { return finder.isOrderedBefore(a, b); });
    std::vector<std::string> names;
    for (const auto& tag : sources)
        names.push_back(tag.displayName());
    EXPECT_THAT(names, ElementsAre("alpha", "Fonts 2", "Fonts 10", "Manual Imports", "System", "System Fonts", "Zeta"));

    // Tags without a place (a user's tag) come after every source.
    EXPECT_TRUE(finder.isOrderedBefore(Tag::directory("//f/Zeta"), Tag::custom("Clients")));
    EXPECT_FALSE(finder.isOrderedBefore(Tag::custom("Clients"), Tag::directory("//f/Zeta")));
    EXPECT_FALSE(finder.isOrderedBefore(Tag::custom("A"), Tag::custom("B")));
    EXPECT_FALSE(finder.isOrderedBefore(Tag::custom("B"), Tag::custom("A")));
}

TEST_F(ImportedDirectoryFinderTest, StoredFoldersAndTheirBookmarksAreLookedUpOrRefused)
{
    auto fonts = link("/f/Fonts");
    auto unbookmarked = link("/f/Gone");
    store.db->write([&] { store.db->remove<ManagedBookmark>(*unbookmarked.bookmark); });
    TagRepo(store.db).create({SanitizedTag("Clients", true)});

    EXPECT_EQ(finder.getDir(Tag::directory("//f/Fonts")).key, fonts.key);
    EXPECT_EQ(finder.getBookmark(fonts).path, "/f/Fonts");

    LogCapture log;
    EXPECT_EQ(thrownCode<DirError>([&] { finder.getDir(Tag::custom("Clients")); }), DirError::couldNotFindDirectory);
    EXPECT_THAT(log.linesStartingWith("Could not get dir from tag"), ElementsAre(HasSubstr("Clients")));
    EXPECT_EQ(thrownCode<DirError>([&] { finder.getBookmark(unbookmarked); }), DirError::couldNotGetDirectoryBookmark);
    EXPECT_THAT(log.linesStartingWith("Could not get bookmark for dir"), ElementsAre(HasSubstr("//f/Gone")));
    EXPECT_THAT(cachedPaths(), ElementsAre("/f/Fonts/"));
    EXPECT_THAT(finder.allDirectoryURLs(), ElementsAre("/f/Fonts/"));
    // Refused before anything is resolved.
    EXPECT_EQ(thrownCode<DirError>([&] { finder.withAccess(unbookmarked, [](const fs::path&) {}); }),
              DirError::couldNotGetDirectoryBookmark);
}

TEST_F(ImportedDirectoryFinderTest, AFontOutsideEveryLinkedFolderComesFromItsKindOfBookmark)
{
    auto record = [](const std::string& path, bool isExplicit) {
        ManagedBookmark bookmark;
        bookmark.path = path;
        bookmark.setStorableType(isExplicit ? Type::explicitlyImportedFile : Type::implicitlyImportedFile);
        return std::optional(bookmark);
    };
    struct Case {
        std::optional<ManagedBookmark> bookmark;
        Tag source;
    };
    const Case cases[] = {
        {record("/usr/share/fonts/truetype/x.ttf", true), Tag::manual()},
        {record("/home/me/Chosen.otf", true), Tag::manual()},
        {record("/usr/share/fonts/truetype/x.ttf", false), Tag::system()},
        {record("/usr/local/share/fonts/y.otf", false), Tag::system()},
        {record("/usr/share/fontsextra/z.otf", false), Tag::fontBook()},
        {record("/USR/share/fonts/z.otf", false), Tag::fontBook()},
        {record("/home/me/.local/share/fonts/u.otf", false), Tag::fontBook()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finder.sourceTag(c.bookmark), c.source) << c.bookmark->path;

    LogCapture log;
    EXPECT_EQ(finder.sourceTag(std::nullopt), Tag::all());
    EXPECT_THAT(log.linesStartingWith("Could not find bookmark to determine font source"), SizeIs(1));
}

TEST_F(ImportedDirectoryFinderTest, AFolderIsReachedWhereItIsNowAndItsBookmarkRenewed)
{
    const fs::path dir = canonicalTempDir("finder-access");
    fs::create_directories(dir / "Fonts");
    auto bookmark = bookmarkRecord(dir / "Fonts", Type::importedDirectory, true, "fonts");
    auto folder = linkRecord(bookmark, Tag::fromDirectoryPath((dir / "Fonts").string()).id());
    fs::rename(dir / "Fonts", dir / "Fonts Moved");

    EXPECT_EQ(finder.withAccess(folder, [](const fs::path& url) { return url; }), dir / "Fonts Moved");
    EXPECT_EQ(store.record("fonts")->path, (dir / "Fonts Moved").string());

    fs::remove_all(dir / "Fonts Moved");
    try {
        finder.withAccess(folder, [](const fs::path&) {});
        ADD_FAILURE() << "a folder that is gone was reached";
    } catch (const Error<BookmarkManagerError::BookmarkError>& error) {
        EXPECT_EQ(error.code, BookmarkManagerError::BookmarkError::missing);
    }
}

TEST_F(ImportedDirectoryFinderTest, AFontsSourceIsTheInnermostLinkedFolderElseItsKindOfFile)
{
    link("/Fonts");
    link("/Fonts/Pro");
    link("/home/me/MyFonts");

    // A stored face whose bookmark (when given) has the path and kind.
    int serial = 0;
    auto storedFont = [&](std::optional<std::string> bookmarkPath, Type type) {
        ManagedFont font;
        font.id = "font" + std::to_string(++serial);
        font.name = "Face-" + std::to_string(serial);
        store.db->write([&] {
            if (bookmarkPath) {
                ManagedBookmark bookmark;
                bookmark.id = "file" + std::to_string(serial);
                bookmark.path = *bookmarkPath;
                bookmark.setStorableType(type);
                store.db->add(bookmark);
                font.bookmark = bookmark.key;
            }
            store.db->add(font);
        });
        return font;
    };
    using Source = FontSource;
    struct Case {
        const char* label;
        std::optional<std::string> bookmarkPath;
        Type type;
        std::optional<std::string> givenPath;
        Source source;
    };
    const Case cases[] = {
        {"nested folder wins", "/Fonts/Pro/A.otf", Type::implicitlyImportedFile, {}, {Tag::directory("//Fonts/Pro"), "/Fonts/Pro/"}},
        {"name prefix is not a folder", "/Fonts/Professional/B.otf", Type::implicitlyImportedFile, {},
         {Tag::directory("//Fonts"), "/Fonts/"}},
        {"deep inside a folder", "/home/me/MyFonts/x/y/C.otf", Type::implicitlyImportedFile, {},
         {Tag::directory("//home/me/MyFonts"), "/home/me/MyFonts/"}},
        {"other case is another folder", "/home/me/myfonts/C.otf", Type::implicitlyImportedFile, {}, {Tag::fontBook(), {}}},
        {"given path wins over bookmark", "/elsewhere/D.otf", Type::implicitlyImportedFile, "/Fonts/Pro/D.otf",
         {Tag::directory("//Fonts/Pro"), "/Fonts/Pro/"}},
        {"chosen file", "/usr/share/fonts/E.otf", Type::explicitlyImportedFile, {}, {Tag::manual(), {}}},
        {"inside a folder beats chosen", "/Fonts/F.otf", Type::explicitlyImportedFile, {}, {Tag::directory("//Fonts"), "/Fonts/"}},
        {"system folder", "/usr/share/fonts/truetype/G.ttf", Type::implicitlyImportedFile, {}, {Tag::system(), {}}},
        {"system folder other case", "/usr/Share/fonts/G.ttf", Type::implicitlyImportedFile, {}, {Tag::fontBook(), {}}},
        {"elsewhere", "/opt/H.otf", Type::implicitlyImportedFile, {}, {Tag::fontBook(), {}}},
    };
    for (const auto& c : cases) {
        const ManagedFont font = storedFont(c.bookmarkPath, c.type);
        EXPECT_EQ(findSource(finder, font, *store.db, c.givenPath), c.source) << c.label;
    }

    LogCapture log;
    const ManagedFont unbookmarked = storedFont(std::nullopt, Type::implicitlyImportedFile);
    EXPECT_EQ(findSource(finder, unbookmarked, *store.db), (Source{Tag::all(), std::nullopt}));
    EXPECT_THAT(log.linesStartingWith("Could not find path to determine font source"),
                ElementsAre(HasSubstr(unbookmarked.name)));
    // A path but no bookmark, outside every folder: the bookmark is missing.
    EXPECT_EQ(findSource(finder, unbookmarked, *store.db, "/opt/I.otf"), (Source{Tag::all(), std::nullopt}));
    EXPECT_THAT(log.linesStartingWith("Could not find bookmark to determine font source"), SizeIs(1));
    // ...but inside one the folder answers.
    EXPECT_EQ(findSource(finder, unbookmarked, *store.db, "/Fonts/I.otf"), (Source{Tag::directory("//Fonts"), "/Fonts/"}));
}
