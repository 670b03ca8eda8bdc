#include "ImportFixtures.h"
#include "import/DirectoryScanner.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The scanned files as paths relative to the folder, sorted.
Strings relative(const fs::path& folder, const std::vector<fs::path>& files)
{
    Strings names;
    for (const auto& file : files)
        names.push_back(file.lexically_relative(folder).string());
    std::ranges::sort(names);
    return names;
}

fs::path makeTree()
{
    auto folder = scratchFolder("tree");
    writeFile(folder / "a.otf", "a");
    writeFile(folder / "notes.txt", "text");
    writeFile(folder / ".hidden.ttf", "h");
    writeFile(folder / "sub" / "b.ttf", "b");
    writeFile(folder / ".secret" / "c.ttf", "c");
    writeFile(folder / "Fonts.bundle" / "d.ttf", "d");
    fs::create_directories(folder / "x.ttf");
    return folder;
}

} // namespace

TEST(DirectoryScannerTest, optionsDecideWhatIsListed)
{
    const auto folder = makeTree();
    struct Case {
        DirectoryOptions options;
        Strings expected;
    };
    const DirectoryOptions recursive = DirectoryOptions::recursive, hidden = DirectoryOptions::skipHidden;
    const Case cases[] = {
        {DirectoryOptions(), {".hidden.ttf", "a.otf", "notes.txt"}},
        {hidden, {"a.otf", "notes.txt"}},
        {recursive, {".hidden.ttf", ".secret/c.ttf", "Fonts.bundle/d.ttf", "a.otf", "notes.txt", "sub/b.ttf"}},
        // Linux has no packages: skipping them changes nothing.
        {DirectoryOptions::defaultOptions, {"Fonts.bundle/d.ttf", "a.otf", "notes.txt", "sub/b.ttf"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relative(folder, DirectoryScanner(folder, c.options).scan()), c.expected) << c.options.rawValue;
}

TEST(DirectoryScannerTest, walksEachFolderOnceAndNeverLeavesTheLocation)
{
    const auto folder = makeTree();
    const auto outside = scratchFolder("outside");
    writeFile(outside / "elsewhere.ttf", "e");
    fs::create_directory_symlink(outside, folder / "out");          // out of the location
    fs::create_directory_symlink(folder / "sub", folder / "again"); // a second way into sub
    fs::create_directory_symlink(folder, folder / "sub" / "up");    // a loop
    fs::create_symlink("loop.ttf", folder / "loop.ttf");            // a link to itself
    fs::create_symlink(folder / "a.otf", folder / "alias.otf");      // a link to a file

    const auto files = relative(folder, DirectoryScanner(folder, DirectoryOptions::defaultOptions).scan());
    EXPECT_EQ(files, (Strings{"Fonts.bundle/d.ttf", "a.otf", "alias.otf", "notes.txt", "sub/b.ttf"}));
}

TEST(DirectoryScannerTest, aFolderThatCannotBeOpenedGivesNothing)
{
    EXPECT_TRUE(DirectoryScanner(scratchFolder("gone") / "missing", DirectoryOptions::defaultOptions).scan().empty());
    const auto file = scratchFolder("file") / "f.ttf";
    writeFile(file, "x");
    EXPECT_TRUE(DirectoryScanner(file, DirectoryOptions::defaultOptions).scan().empty());
}
