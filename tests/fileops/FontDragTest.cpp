#include "fileops/DragStaging.h"
#include "fileops/FontDragPromise.h"
#include "fileops/FontDragRules.h"

#include "activation/ActionQueue.h"
#include "base/dispatch/MainQueue.h"
#include "base/paths/Paths.h"

#include "ExportTestSupport.h"
#include "LocationsTestSupport.h"

#include "ScriptedAlerts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::bookmarkRecord;
using glyphora::testing::canonicalTempDir;
using glyphora::testing::StoreFixture;
using glyphora::testing::writeFile;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using Dest = FontDragRules::Destination;
using Drop = FontDragRules::DropAction;
using Image = FontDragRules::ImageInput;

// The places a drag can end over: another program's window is either one
// the font switcher drives or one it does not know.
const FontDragRules::Place own{Dest::intern};
const FontDragRules::Place fileManager{Dest::finder};
const FontDragRules::Place nowhere{Dest::unsupported};
const FontDragRules::Place unknownProgram{Dest::external, 4242, "gnome-terminal", false};
const FontDragRules::Place knownProgram{Dest::external, 4343, "inkscape", true};

TEST(FontDragRules, DropActions)
{
    struct Case {
        bool accepted, escape, allowExport;
        FontDragRules::Place place;
        bool shiftAlt;
        Drop expected;
    };
    const std::vector<Case> cases = {
        // Something took the drop: it handles it, whatever the keys.
        {true, false, true, own, true, Drop::handledByDestination},
        {true, false, true, fileManager, false, Drop::handledByDestination},
        // An export drag gives every other program the files, known or not.
        {true, false, true, unknownProgram, false, Drop::handledByDestination},
        {true, false, true, knownProgram, false, Drop::handledByDestination},
        // A drag that switches fonts does so only where the switcher drives
        // the program; a program it does not know takes the files.
        {true, false, false, knownProgram, false, Drop::fontSwitch},
        {true, false, false, unknownProgram, false, Drop::handledByDestination},
        // Escape cancels a drop nobody took.
        {false, true, true, own, true, Drop::cancel},
        {false, true, false, nowhere, false, Drop::cancel},
        {false, true, false, knownProgram, false, Drop::cancel},
        // Export drag: Shift+Alt clears only over the program's window, and
        // a program that took nothing never has keys typed into it.
        {false, false, true, own, true, Drop::clear},
        {false, false, true, own, false, Drop::handledByDestination},
        {false, false, true, unknownProgram, false, Drop::handledByDestination},
        {false, false, true, knownProgram, true, Drop::handledByDestination},
        {false, false, true, fileManager, true, Drop::handledByDestination},
        {false, false, true, nowhere, true, Drop::handledByDestination},
        // Other drags: Shift+Alt clears wherever the drag ends, also where a
        // receiver outside took the drag (its files were refused).
        {false, false, false, knownProgram, true, Drop::clear},
        {false, false, false, nowhere, true, Drop::clear},
        {true, false, false, unknownProgram, true, Drop::clear},
        {false, false, false, knownProgram, false, Drop::fontSwitch},
        {false, false, false, unknownProgram, false, Drop::handledByDestination},
        {false, false, false, fileManager, false, Drop::handledByDestination},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontDragRules::dropAction(c.accepted, c.escape, c.allowExport, c.place, c.shiftAlt), c.expected)
            << c.accepted << c.escape << c.allowExport << int(c.place.destination) << c.place.switchable << c.shiftAlt;

    // dragToExport XOR Ctrl; internal drops refused under Shift+Alt.
    EXPECT_TRUE(FontDragRules::allowFontExport(true, false));
    EXPECT_FALSE(FontDragRules::allowFontExport(true, true));
    EXPECT_TRUE(FontDragRules::allowFontExport(false, true));
    EXPECT_FALSE(FontDragRules::allowsInternalDrop(true));
}

TEST(FontDragRules, FilesGoEverywhereOutsideButToAProgramWhoseFontIsSwitched)
{
    struct Case {
        bool allowExport;
        FontDragRules::Place place;
        bool shiftAlt;
        bool files;
    };
    const std::vector<Case> cases = {
        // The program's own windows read the fonts, never files.
        {true, own, false, false},
        {false, own, false, false},
        {true, fileManager, false, true},
        {true, nowhere, false, true},
        {true, unknownProgram, false, true},
        {true, knownProgram, false, true},
        {false, fileManager, false, true},
        {false, nowhere, false, true},
        {false, unknownProgram, false, true},
        {false, knownProgram, false, false},
        // A drag that clears takes the fonts away instead.
        {false, unknownProgram, true, false},
        {true, unknownProgram, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontDragRules::acceptsPromise(c.allowExport, c.place, c.shiftAlt), c.files)
            << c.allowExport << int(c.place.destination) << c.place.switchable << c.shiftAlt;
}

TEST(FontDragRules, ImageInputs)
{
    const FontDragRules::DraggedFonts fonts{12, "Sans Bold", "Selected Fonts", "3 \u2009\u200A\u2022\u200A\u2009 12"};
    struct Case {
        bool clearing;
        Dest destination;
        bool deliversFiles;
        bool dark;
        Image expected;
    };
    using Icon = Image::Icon;
    using Style = Image::Style;
    const std::vector<Case> cases = {
        {true, Dest::intern, true, true, {Icon::clearDark, "", "Clear Collected Fonts", Style::clearing}},
        {true, Dest::external, false, false, {Icon::clearLight, "", "Clear Collected Fonts", Style::clearing}},
        {false, Dest::intern, true, false, {Icon::none, fonts.allBadge, "Selected Fonts", Style::plain}},
        {false, Dest::finder, true, false, {Icon::folder, "12", "Export Fonts", Style::plain}},
        {false, Dest::finder, false, false, {Icon::unsupported, "", "Sans Bold", Style::plain}},
        {false, Dest::external, true, false, {Icon::application, "", "Sans Bold", Style::plain}},
        {false, Dest::external, false, false, {Icon::application, "", "Sans Bold", Style::plain}},
        {false, Dest::unsupported, true, false, {Icon::unsupported, "", "Sans Bold", Style::plain}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontDragRules::imageInput(c.clearing, c.destination, c.deliversFiles, fonts, c.dark), c.expected)
            << c.clearing << int(c.destination) << c.deliversFiles;

    // Moves redraw only when the destination or the clearing state changes.
    FontDragRules::MoveState kept;
    EXPECT_FALSE(FontDragRules::update(kept, {Dest::intern, false}));
    EXPECT_TRUE(FontDragRules::update(kept, {Dest::external, false}));
    EXPECT_FALSE(FontDragRules::update(kept, {Dest::external, false}));
    EXPECT_TRUE(FontDragRules::update(kept, {Dest::external, true}));
    EXPECT_TRUE(FontDragRules::shouldClear(true, Dest::intern, true));
    EXPECT_FALSE(FontDragRules::shouldClear(true, Dest::external, true));
    EXPECT_TRUE(FontDragRules::shouldClear(false, Dest::external, true));
}

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(DragStaging, FoldersArePrivateNewAndCleanedWithoutFollowingLinks)
{
    const fs::path first = DragStaging::makeFolder();
    const fs::path second = DragStaging::makeFolder();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), paths::cacheHome() / "glyphora" / "drag");
    EXPECT_EQ(modeOf(first), 0700u);
    EXPECT_EQ(modeOf(first.parent_path()), 0700u);

    const fs::path outside = canonicalTempDir("drag-outside");
    writeFile(outside / "keep.otf", "x");
    writeFile(first / "font-export" / "A.otf", "x");
    fs::create_directory_symlink(outside, second / "link");
    DragStaging::clean();
    EXPECT_TRUE(fs::is_empty(DragStaging::root()));
    EXPECT_TRUE(fs::exists(outside / "keep.otf"));
}

TEST(DragStaging, ARootThatIsALinkIsNeitherUsedNorWalked)
{
    const fs::path outside = canonicalTempDir("drag-planted");
    writeFile(outside / "keep.otf", "x");
    fs::create_directories(DragStaging::root().parent_path());
    fs::remove_all(DragStaging::root());
    fs::create_directory_symlink(outside, DragStaging::root());
    EXPECT_THROW(DragStaging::makeFolder(), std::system_error);
    DragStaging::clean();
    EXPECT_FALSE(fs::exists(fs::symlink_status(DragStaging::root())));
    EXPECT_TRUE(fs::exists(outside / "keep.otf"));
}

TEST(DragStaging, PromisedFilesGetOneSafeComponentInTheirOwnFolder)
{
    const fs::path written = writePromisedFile({{'<', 's', '>'}, "../A/B", "svg"});
    EXPECT_EQ(written.filename(), "_A_B.svg");
    EXPECT_EQ(written.parent_path().parent_path(), DragStaging::root());
    EXPECT_EQ(fs::file_size(written), 3u);
}

class FontDragPromiseTest : public ::testing::Test {
protected:
    AccessFixture access;
    StoreFixture store;
    fs::path sources = canonicalTempDir("drag-sources");
    std::shared_ptr<glyphora::testing::FailingCopies> files = std::make_shared<glyphora::testing::FailingCopies>();

    std::shared_ptr<ExportAction> action(std::shared_ptr<Alerting> alerter)
    {
        return std::make_shared<ExportAction>(alerter, ExportAction::Desktop{}, store.configuration, [this] {
            return FontExporter(std::make_shared<FileRelationManager>(), files,
                                BookmarkManager(access.bookmarker(), store.repo, nullptr, true));
        });
    }
};

TEST_F(FontDragPromiseTest, AskingForTheFilesLeavesAFontExportFolderWithThemInTheStaging)
{
    for (const char* name : {"Sans.otf", "Serif.otf"}) {
        writeFile(sources / name, name);
        auto bookmark = store.add(bookmarkRecord(sources / name, StorableBookmarkType::explicitlyImportedFile));
        store.addFont(name, bookmark.key);
    }
    auto alerts = std::make_shared<glyphora::testing::ScriptedAlerts>();
    files->fail(sources / "Serif.otf", std::errc::permission_denied);
    FontDragPromise promise(action(alerts));

    const auto folder = promise.writePromisedFiles({"Sans.otf", "Serif.otf"});
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->filename(), "font-export");
    EXPECT_EQ(folder->parent_path().parent_path(), DragStaging::root());
    EXPECT_TRUE(fs::exists(*folder / "Sans.otf"));
    // The failure is shown after the answer.
    EXPECT_THAT(alerts->shown(), IsEmpty());
    drainMainQueue();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_THAT(alerts->shown()[0].listAccessory,
                ::testing::Optional(ElementsAre(::testing::EndsWith((*folder / "Serif.otf").string()))));
}

} // namespace
