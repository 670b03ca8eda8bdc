#include "platform/facilities/bookmarks/FileBookmark.h"

#include "foundation/Error.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace glyphora;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;

namespace {

using BookmarkError = FileBookmark::BookmarkError;

template <typename Body>
std::optional<BookmarkError> errorOf(Body&& body)
{
    try {
        body();
    } catch (const Error<BookmarkError>& error) {
        return error.code;
    }
    return std::nullopt;
}

// Bookmarks are made from canonical paths; the temporary folder may sit
// behind a link (/tmp on some systems).
fs::path tempDir(const std::string& prefix) { return fs::canonical(makeTempDir(prefix)); }

} // namespace

TEST(FileBookmarkCreate, RecordsTheCanonicalPathKindAndOptions)
{
    fs::path dir = tempDir("create");
    writeFile(dir / "fonts/Serif.otf", "OTTO");
    fs::create_directory_symlink(dir / "fonts", dir / "linked");

    struct Case {
        const char* label;
        fs::path given;
        fs::path recorded;
        bool isDirectory;
        std::uint32_t options;
    };
    const Case cases[] = {
        {"file", dir / "fonts/Serif.otf", dir / "fonts/Serif.otf", false, 0},
        {"folder", dir / "fonts", dir / "fonts", true, FileBookmark::withSecurityScope},
        {"dots", dir / "fonts/./../fonts/Serif.otf", dir / "fonts/Serif.otf", false,
         FileBookmark::withSecurityScope | FileBookmark::securityScopeAllowOnlyReadAccess},
        {"through a link", dir / "linked/Serif.otf", dir / "fonts/Serif.otf", false, 0},
        {"link to a folder", dir / "linked", dir / "fonts", true, 0},
        {"trailing slash", dir / "fonts/", dir / "fonts", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto data = FileBookmark::create(c.given, c.options);
        auto record = BookmarkRecord::decode(data);
        EXPECT_EQ(record.path, c.recorded);
        EXPECT_EQ(record.identity.isDirectory(), c.isDirectory);
        EXPECT_EQ(record.creationOptions, c.options);

        auto resolved = FileBookmark::resolve(data, FileBookmark::withoutImplicitStartAccessing);
        EXPECT_EQ(resolved.path, c.recorded);
        EXPECT_FALSE(resolved.stale);
        EXPECT_EQ(resolved.isDirectory, c.isDirectory);
        EXPECT_EQ(resolved.creationOptions, c.options);
    }
}

TEST(FileBookmarkCreate, RelativePathsStartAtTheWorkingFolder)
{
    fs::path dir = tempDir("relative");
    writeFile(dir / "Mono.ttf", "true");
    fs::path previous = fs::current_path();
    fs::current_path(dir);
    auto data = FileBookmark::create("Mono.ttf");
    fs::current_path(previous);
    EXPECT_EQ(BookmarkRecord::decode(data).path, dir / "Mono.ttf");
}

TEST(FileBookmarkCreate, FailuresSayWhy)
{
    fs::path dir = tempDir("fail");
    writeFile(dir / "plain.txt", "x");
    fs::create_symlink(dir / "loop-b", dir / "loop-a");
    fs::create_symlink(dir / "loop-a", dir / "loop-b");

    struct Case {
        const char* label;
        fs::path path;
        BookmarkError expected;
    };
    const Case cases[] = {
        {"missing file", dir / "missing.otf", BookmarkError::fileDoesntExist},
        {"missing folder on the way", dir / "gone/Serif.otf", BookmarkError::fileDoesntExist},
        {"a file used as a folder", dir / "plain.txt/Serif.otf", BookmarkError::fileDoesntExist},
        {"links in a loop", dir / "loop-a", BookmarkError::unknown},
        {"empty path", fs::path(), BookmarkError::fileDoesntExist},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(errorOf([&] { FileBookmark::create(c.path); }), c.expected);
    }

    if (::geteuid() != 0) {
        writeFile(dir / "closed/Serif.otf", "OTTO");
        fs::permissions(dir / "closed", fs::perms::none);
        EXPECT_EQ(errorOf([&] { FileBookmark::create(dir / "closed/Serif.otf"); }), BookmarkError::couldNotOpenFile);
        fs::permissions(dir / "closed", fs::perms::owner_all);
    }
}

// Each case moves a bookmarked item somewhere and says where it went.
struct MoveCase {
    const char* label;
    // The bookmarked item, relative to the case's folder.
    const char* item;
    bool isDirectory;
    // Moves it and gives its new place; the search root is the case's "library" folder.
    std::function<fs::path(const fs::path& dir)> move;
};

class FileBookmarkMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FileBookmarkMoves, ResolveStaleWithTheNewPath)
{
    const MoveCase& c = GetParam();
    fs::path dir = tempDir("move");
    fs::create_directories(dir / "library/Sans/Static");
    fs::create_directories(dir / "library/Serif");
    fs::create_directories(dir / "elsewhere/a/b/c");
    writeFile(dir / "library/Sans/Sans-Regular.otf", "OTTO regular");
    writeFile(dir / "library/Sans/Sans-Bold.otf", "OTTO bold!");
    writeFile(dir / "library/Sans/Static/Sans-Light.ttf", "true light");

    auto data = FileBookmark::create(dir / c.item, c.isDirectory ? FileBookmark::withSecurityScope : 0);
    fs::path moved = c.move(dir);

    auto resolved = FileBookmark::resolve(data, 0, {dir / "library"});
    EXPECT_EQ(resolved.path, moved);
    EXPECT_TRUE(resolved.stale);
    EXPECT_EQ(resolved.isDirectory, c.isDirectory);

    // A bookmark made again at the new place is current.
    auto renewed = FileBookmark::resolve(FileBookmark::create(resolved.path));
    EXPECT_EQ(renewed.path, moved);
    EXPECT_FALSE(renewed.stale);
}

fs::path moveTo(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::rename(from, to);
    return to;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileBookmarkMoves,
    ::testing::Values(
        MoveCase{"RenamedInItsFolder", "library/Sans/Sans-Regular.otf", false,
                 [](const fs::path& d) {
                     return moveTo(d / "library/Sans/Sans-Regular.otf", d / "library/Sans/Sans Regular.otf");
                 }},
        MoveCase{"MovedToASiblingFolder", "library/Sans/Sans-Bold.otf", false,
                 [](const fs::path& d) {
                     return moveTo(d / "library/Sans/Sans-Bold.otf", d / "library/Serif/Sans-Bold.otf");
                 }},
        MoveCase{"MovedUpOneFolder", "library/Sans/Static/Sans-Light.ttf", false,
                 [](const fs::path& d) {
                     return moveTo(d / "library/Sans/Static/Sans-Light.ttf", d / "library/Sans/Sans-Light.ttf");
                 }},
        MoveCase{"FolderAboveRenamed", "library/Sans/Static/Sans-Light.ttf", false,
                 [](const fs::path& d) {
                     fs::rename(d / "library/Sans/Static", d / "library/Sans/Statics");
                     return d / "library/Sans/Statics/Sans-Light.ttf";
                 }},
        MoveCase{"MovedDeepInsideTheLibrary", "library/Sans/Sans-Regular.otf", false,
                 [](const fs::path& d) {
                     return moveTo(d / "library/Sans/Sans-Regular.otf",
                                   d / "library/Archive/2024/Sans/Regular.otf");
                 }},
        MoveCase{"FolderRenamed", "library/Sans", true,
                 [](const fs::path& d) { return moveTo(d / "library/Sans", d / "library/Sans Pro"); }},
        MoveCase{"FolderMovedIntoASibling", "library/Sans/Static", true,
                 [](const fs::path& d) {
                     return moveTo(d / "library/Sans/Static", d / "library/Serif/Static");
                 }},
        MoveCase{"FolderWithNewEntriesMoved", "library/Serif", true,
                 [](const fs::path& d) {
                     // A folder's own times change with its entries; it is still the same folder.
                     writeFile(d / "library/Serif/New.otf", "OTTO new");
                     return moveTo(d / "library/Serif", d / "library/Sans/Serif");
                 }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FileBookmarkResolve, DeletedItemsAreMissing)
{
    fs::path dir = tempDir("deleted");
    writeFile(dir / "fonts/Gone.otf", "OTTO gone");
    writeFile(dir / "fonts/Kept.otf", "OTTO kept");
    auto file = FileBookmark::create(dir / "fonts/Gone.otf");
    fs::create_directory(dir / "fonts/Folder");
    auto folder = FileBookmark::create(dir / "fonts/Folder");

    fs::remove(dir / "fonts/Gone.otf");
    // A new file may get the deleted one's inode number; it is another file.
    writeFile(dir / "fonts/Newcomer.otf", "OTTO a newcomer");
    fs::remove(dir / "fonts/Folder");

    EXPECT_EQ(errorOf([&] { FileBookmark::resolve(file, 0, {dir}); }), BookmarkError::fileDoesntExist);
    EXPECT_EQ(errorOf([&] { FileBookmark::resolve(folder, 0, {dir}); }), BookmarkError::fileDoesntExist);

    // The whole folder gone, and its parent with it.
    fs::remove_all(dir / "fonts");
    EXPECT_EQ(errorOf([&] { FileBookmark::resolve(file); }), BookmarkError::fileDoesntExist);
}

TEST(FileBookmarkResolve, ChangesAtTheRecordedPath)
{
    fs::path dir = tempDir("changes");
    const fs::path font = dir / "Serif.otf";

    struct Case {
        const char* label;
        std::function<void()> change;
        // Where it resolves; none for missing.
        std::optional<fs::path> expected;
        bool stale;
    };
    const Case cases[] = {
        {"untouched", [] {}, font, false},
        {"written to", [&] { writeFile(font, "OTTO with new glyphs"); }, font, true},
        // An atomic save writes a new file and renames it over the old one.
        {"replaced by a save",
         [&] {
             writeFile(dir / ".Serif.otf.tmp", "OTTO saved");
             fs::rename(dir / ".Serif.otf.tmp", font);
         },
         font, true},
        // The identity decides: the bookmark follows the file, not the name.
        {"renamed and a new file put at the old name",
         [&] {
             fs::rename(font, dir / "Serif Old.otf");
             writeFile(font, "OTTO other");
         },
         dir / "Serif Old.otf", true},
        {"replaced by a link to another file",
         [&] {
             writeFile(dir / "real/Serif.otf", "OTTO real");
             fs::remove(font);
             fs::create_symlink(dir / "real/Serif.otf", font);
         },
         dir / "real/Serif.otf", true},
        {"replaced by a folder",
         [&] {
             fs::remove(font);
             fs::create_directory(font);
         },
         std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeFile(font, "OTTO original");
        auto data = FileBookmark::create(font);
        c.change();
        if (c.expected) {
            auto resolved = FileBookmark::resolve(data);
            EXPECT_EQ(resolved.path, *c.expected);
            EXPECT_EQ(resolved.stale, c.stale);
        } else {
            EXPECT_EQ(errorOf([&] { FileBookmark::resolve(data); }), BookmarkError::fileDoesntExist);
        }
    }
}

TEST(FileBookmarkResolve, AReplacedFolderIsStaleAtItsPath)
{
    fs::path dir = tempDir("refolder");
    fs::create_directories(dir / "Fonts");
    auto data = FileBookmark::create(dir / "Fonts");
    fs::remove(dir / "Fonts");
    fs::create_directories(dir / "Fonts/Inside");

    auto resolved = FileBookmark::resolve(data);
    EXPECT_EQ(resolved.path, dir / "Fonts");
    EXPECT_TRUE(resolved.stale);
    EXPECT_TRUE(resolved.isDirectory);
}

TEST(FileBookmarkResolve, TheSearchStaysWithinItsBounds)
{
    fs::path dir = tempDir("bounds");
    writeFile(dir / "old/Display.otf", "OTTO display");
    auto data = FileBookmark::create(dir / "old/Display.otf");
    // Far from its old folder: only a search root can lead there.
    fs::path root = dir / "other/root";
    fs::create_directories(root / "a/b/c");
    fs::rename(dir / "old/Display.otf", root / "a/b/c/Display.otf");
    for (int i = 0; i < 40; ++i)
        writeFile(root / ("filler-" + std::to_string(i) + ".otf"), "x");
    fs::create_directories(dir / "other/linked");
    fs::create_directory_symlink(root / "a", dir / "other/linked/a");

    struct Case {
        const char* label;
        std::vector<fs::path> roots;
        FileBookmark::SearchLimits limits;
        bool found;
    };
    const Case cases[] = {
        {"no search root", {}, {}, false},
        {"default limits", {root}, {}, true},
        {"exactly deep enough", {root}, {3, 50'000}, true},
        {"one level too shallow", {root}, {2, 50'000}, false},
        {"too few entries to reach it", {root}, {6, 30}, false},
        {"a root that leads there only through a link", {dir / "other/linked"}, {}, false},
        {"a root that does not exist", {dir / "nowhere", root}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.found) {
            auto resolved = FileBookmark::resolve(data, 0, c.roots, c.limits);
            EXPECT_EQ(resolved.path, root / "a/b/c/Display.otf");
            EXPECT_TRUE(resolved.stale);
        } else {
            EXPECT_EQ(errorOf([&] { FileBookmark::resolve(data, 0, c.roots, c.limits); }),
                      BookmarkError::fileDoesntExist);
        }
    }
}

TEST(FileBookmarkResolve, AnUnreadableFolderOnThePathCannotBeOpened)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    fs::path dir = tempDir("unreadable");
    writeFile(dir / "closed/Serif.otf", "OTTO");
    auto data = FileBookmark::create(dir / "closed/Serif.otf");
    fs::permissions(dir / "closed", fs::perms::none);
    auto error = errorOf([&] { FileBookmark::resolve(data); });
    fs::permissions(dir / "closed", fs::perms::owner_all);
    EXPECT_EQ(error, BookmarkError::couldNotOpenFile);
}

TEST(FileBookmarkResolve, SearchRootsAreAskedForOnlyWhenTheItemLeftItsPath)
{
    fs::path dir = tempDir("roots-for");
    writeFile(dir / "linked/a/Mono.ttf", "true mono");
    auto data = FileBookmark::create(dir / "linked/a/Mono.ttf");

    std::vector<fs::path> asked;
    FileBookmark::SearchRootsFor rootsFor = [&](const fs::path& recorded) {
        asked.push_back(recorded);
        return std::vector<fs::path>{dir / "linked"};
    };

    auto inPlace = FileBookmark::resolve(data, 0, rootsFor);
    EXPECT_EQ(inPlace.path, dir / "linked/a/Mono.ttf");
    EXPECT_FALSE(inPlace.stale);
    EXPECT_TRUE(asked.empty());

    // Two levels down elsewhere in the linked folder: beyond the old folder's
    // neighbours, so only the root found from the recorded path leads there.
    fs::create_directories(dir / "linked/b/c");
    fs::rename(dir / "linked/a/Mono.ttf", dir / "linked/b/c/Mono.ttf");
    auto moved = FileBookmark::resolve(data, 0, rootsFor);
    EXPECT_EQ(moved.path, dir / "linked/b/c/Mono.ttf");
    EXPECT_TRUE(moved.stale);
    EXPECT_THAT(asked, ::testing::ElementsAre(dir / "linked/a/Mono.ttf"));
}
