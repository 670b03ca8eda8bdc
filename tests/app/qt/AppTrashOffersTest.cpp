// Move to Trash is offered only for files that can go: a font of the
// system's font folders, which the package manager owns, cannot be moved by
// anyone (root included, as these tests run on the build machines), nor can
// a font in a folder the user may not change. Its row in the font's context
// menu, and the choice in the duplicates window, are then disabled and say
// why; Remove from Library stays.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "ReadOnlyFolder.h"
#include "qt/ScriptedDialogs.h"
#include "families/qt/DuplicatesWindow.h"
#include "lists/qt/GridController.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedBookmark.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/MenuCommand.h"
#include "app/qt/ShellMainWindow.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// A font file of the system's own font folder: packaged with the build's fonts.
const fs::path systemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Imports the files one by one, as Add Fonts does, and waits for them.
void importFiles(AppLibraryWorld& world, const std::vector<fs::path>& files)
{
    const std::size_t before = world.library.fonts().size();
    // The question before a manual import.
    testing::ScriptedDialogs answers;
    answers.press(QStringLiteral("Import"));
    world.coordinator->importFiles(files);
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.library.fonts().size() >= before + files.size(); }))
        << world.library.fonts().size();
}

// The context menu of the grid's cell of the font stored from the file.
QMenu* menuOfFontIn(AppLibraryWorld& world, const fs::path& file)
{
    GridController* grid = testing::sweepGrid(world);
    if (!grid)
        return nullptr;
    auto db = FontRepo().db();
    GridCell* target = nullptr;
    testing::processEventsUntil([&] {
        for (GridCell* cell : grid->gridView().visibleCells()) {
            const ManagedFont font = grid->container()->managed(static_cast<std::size_t>(cell->index));
            const auto bookmark = db->object(font.bookmark);
            if (bookmark && fs::path(bookmark->path) == file)
                target = cell;
        }
        return target != nullptr;
    });
    if (!target)
        return nullptr;
    QWidget& view = target->view();
    testing::rightClick(view, QPoint(view.width() / 2, view.height() / 2));
    return testing::shownMenu();
}

// The row of the title, the ones shown only while Alt is held included.
QAction* row(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (testing::plainTitle(action->text()) == title)
            return action;
        if (QMenu* submenu = action->menu())
            if (QAction* inner = row(*submenu, title))
                return inner;
    }
    return nullptr;
}

struct Offer {
    bool enabled = false;
    QString why;
    bool forgetOffered = false;
};

Offer trashOffer(AppLibraryWorld& world, const fs::path& file)
{
    QMenu* menu = menuOfFontIn(world, file);
    EXPECT_TRUE(menu) << file;
    if (!menu)
        return {};
    Offer offer;
    if (QAction* trash = row(*menu, QStringLiteral("Move Font to Trash"))) {
        offer.enabled = trash->isEnabled();
        // An action's tool tip is its text unless it says more.
        if (trash->toolTip() != trash->text())
            offer.why = trash->toolTip();
    }
    // Removing from the library (the Alt alternate) is still offered.
    offer.forgetOffered = row(*menu, QStringLiteral("Remove from Library")) != nullptr;

    EXPECT_TRUE(menu->toolTipsVisible());
    menu->close();
    return offer;
}

TEST(AppTrashOffers, TheSystemsFontsAreNeverOfferedForTheTrash)
{
    ASSERT_TRUE(fs::exists(systemFont));
    AppLibraryWorld world;
    const fs::path own = world.library.fonts().empty() ? fs::path() : [&] {
        auto db = FontRepo().db();
        return fs::path(db->object(world.library.fonts().front().bookmark)->path);
    }();
    importFiles(world, {systemFont});
    // Every font in view.
    world.click(Tag::all());

    const Offer system = trashOffer(world, systemFont);
    EXPECT_FALSE(system.enabled);
    EXPECT_TRUE(system.why.contains(QStringLiteral("System fonts"))) << system.why.toStdString();
    EXPECT_TRUE(system.forgetOffered);

    // The library's own copy in the user's folders still goes to the Trash.
    const Offer mine = trashOffer(world, own);
    EXPECT_TRUE(mine.enabled);
    EXPECT_TRUE(mine.why.isEmpty()) << mine.why.toStdString();
}

TEST(AppTrashOffers, AFontInAFolderTheUserMayNotChangeIsNotOfferedForTheTrash)
{
    AppLibraryWorld world;
    const fs::path folder = testing::scratchFolder("trash-offers") / "Locked";
    const fs::path file = testing::copyFont(testing::TemporaryLibrary::defaultFonts().front(), folder);
    importFiles(world, {file});
    testing::ReadOnly locked(folder);
    if (!locked.active())
        GTEST_SKIP() << "this file system cannot make a folder read-only";
    const Offer offer = trashOffer(world, file);
    EXPECT_FALSE(offer.enabled);
    EXPECT_TRUE(offer.why.contains(QStringLiteral("permission"))) << offer.why.toStdString();
    EXPECT_TRUE(offer.forgetOffered);
}

TEST(AppTrashOffers, TheDuplicatesWindowDoesNotOfferTheSystemsCopyForTheTrash)
{
    AppLibraryWorld world;
    // The system's file and a copy of it in a linked folder.
    importFiles(world, {systemFont});
    const fs::path folder = testing::scratchFolder("trash-offers-duplicates") / "Copies";
    fs::create_directories(folder);
    fs::copy_file(systemFont, folder / systemFont.filename());
    world.coordinator->importDirectory(folder, DirectoryOptions(3));

    ShellMainWindow& shell = *world.factory->mainWindow();
    DuplicatesWindow* window = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = dynamic_cast<DuplicatesWindow*>(widget); shown && shown->isVisible())
                    window = shown;
            if (!window || window->state().phase() == DuplicateWindowState::Phase::empty)
                shell.performCommand(MenuCommand::findDuplicates);
            return window && window->state().phase() == DuplicateWindowState::Phase::results;
        },
        30000));
    const auto pick = [&](const fs::path& path) {
        window->state().deselectAll();
        for (const auto& each : window->state().rows())
            if (!each.isGroup() && fs::path(each.info.path) == path)
                return window->state().select(each.id);
        return false;
    };

    ASSERT_TRUE(pick(systemFont));
    window->askRemoval();
    ConfirmViewController* confirm = window->confirmation();
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->confirmButton()->isEnabled());
    EXPECT_TRUE(confirm->confirmButton()->toolTip().contains(QStringLiteral("System fonts")))
        << confirm->confirmButton()->toolTip().toStdString();
    EXPECT_TRUE(confirm->cancelButton()->isEnabled());
    QTest::keyClick(confirm->view(), Qt::Key_Escape);
    QApplication::processEvents();

    // The copy in the user's folder can go.
    ASSERT_TRUE(pick(folder / systemFont.filename()));
    window->askRemoval();
    confirm = window->confirmation();
    ASSERT_TRUE(confirm);
    EXPECT_TRUE(confirm->confirmButton()->isEnabled());
    QTest::keyClick(confirm->view(), Qt::Key_Escape);
    window->close();
}

} // namespace
} // namespace glyphora
