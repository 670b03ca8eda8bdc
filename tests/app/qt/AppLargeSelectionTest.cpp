// Selecting everything in a collection of thousands of faces in families, in
// the list and in the grid, as a user does: Ctrl+A, the context menu of the
// selection, a click back to one font, a switch of display and a quit, each
// with everything selected; in the list, a search after the click back.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ProgramSweep.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/ToolbarSearch.h"
#include "foundation/Preferences.h"
#include "lists/Overview.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "qt/ManyFaces.h"
#include "qt/PersistentIndexes.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace glyphora {
namespace {

using testing::rightClick;
using testing::shownMenu;

constexpr int families = 500;
constexpr int facesPerFamily = 6;

struct AppManyFacesWorld : AppLibraryWorld {
    explicit AppManyFacesWorld(Overview::Display display)
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), nullptr, [this, display] {
              testing::addFamilies(library, families, facesPerFamily);
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              // A click selects (it does not open the detail).
              prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());
              Overview::save(display, prefs);
          })
    {
    }

    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    std::size_t faceCount() const { return library.fonts().size(); }
    // Once the library is synchronised, the list shows every family.
    bool listShowsEveryFamily()
    {
        return testing::processEventsUntil([&] { return log.count("Synchronizing done") > 0; }) &&
               testing::processEventsUntil([&] { return list() && list()->tableModel().rowCount() >= families; },
                                           30000);
    }
};

bool offers(QMenu& menu, const QString& title)
{
    for (QAction* action : testing::leafItems(menu))
        if (testing::plainTitle(action->text()) == title)
            return true;
    return false;
}

// A font row of a family of several faces, a few rows down the list.
QModelIndex aFontRow(FontTableModel& rows)
{
    for (int row = 3; row < rows.rowCount(); ++row) {
        const QModelIndex family = rows.index(row, 0);
        if (rows.rowCount(family) > 1)
            return rows.index(1, 0, family);
    }
    return {};
}

} // namespace

TEST(AppLargeSelection, TheListSelectsEverythingShowsItsMenuAndGoesBackToOneRow)
{
    auto w = std::make_unique<AppManyFacesWorld>(Overview::Display::list);
    testing::WindowJanitor janitor(w->window(), testing::WindowJanitor::Answer::firstButton);
    const std::size_t total = w->faceCount();
    ASSERT_GE(total, std::size_t(families * facesPerFamily));
    ASSERT_TRUE(w->listShowsEveryFamily());
    FontTableModel& rows = w->list()->tableModel();
    OutlineView& view = *w->list()->tableDelegate().outlineView();
    view.setFocus();

    // Qt's table of the list's persistent indexes, at its largest while the
    // selection of everything was made, is made to fit what it holds once
    // the loop has run: the next letter typed does not pay for it.
    const auto fits = [&] {
        const auto table = testing::persistentIndexTable(rows);
        return table.capacity <= 4 * table.size + 64;
    };
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->list()->selectedFonts().size(), total);
    // Held as runs of rows: the headers in one, each family's faces in one.
    EXPECT_LE(view.selectionModel()->selection().size(), rows.rowCount() + 1);
    ASSERT_TRUE(view.hasManySelectedRows());
    EXPECT_TRUE(testing::processEventsUntil(fits, 5000))
        << testing::persistentIndexTable(rows).capacity << " for " << testing::persistentIndexTable(rows).size;

    const QModelIndex row = aFontRow(rows);
    ASSERT_TRUE(row.isValid());
    view.scrollTo(row);
    const QPoint at = view.visualRect(row).center();
    rightClick(*view.viewport(), at);
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(offers(*menu, QStringLiteral("Move Fonts to Trash")));
    // The selection is outlined while the menu is open.
    ASSERT_TRUE(view.contextRow());
    view.viewport()->repaint();
    menu->close();
    QApplication::processEvents();
    // The menu acted on the selection: nothing was deselected.
    EXPECT_EQ(w->list()->selectedFonts().size(), total);

    const ManagedFont clicked = rows.fonts(row).front();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    const auto chosen = w->list()->selectedFonts();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front().id, clicked.id);
    EXPECT_FALSE(view.hasManySelectedRows());
    // The same once the click has let the selection go.
    ASSERT_TRUE(testing::processEventsUntil(fits, 5000))
        << testing::persistentIndexTable(rows).capacity << " for " << testing::persistentIndexTable(rows).size;

    // The clicked font's family typed into the search field: it alone stays,
    // its font still selected, and the table still fits what it holds.
    const qsizetype held = testing::persistentIndexTable(rows).size;
    TokenSearchField& field = w->factory->toolbarSearch()->controller().searchField();
    w->window().activateWindow();
    field.setFocus();
    QTest::keyClicks(&field, QString::fromStdString(clicked.familyName));
    ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() == 1; }, 10000));
    EXPECT_EQ(rows.index(0, 0).data().toString().toStdString(), clicked.familyName);
    const auto searched = w->list()->selectedFonts();
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched.front().id, clicked.id);
    EXPECT_LE(testing::persistentIndexTable(rows).capacity, 4 * held + 64) << held << " held";
    // Cleared, every family comes back.
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w->list()->selectedFonts().size() == 1 &&
                                                         rows.rowCount() >= families; }, 10000));
    view.setFocus();

    // Everything selected again, the list goes away (to the grid), then the
    // program quits with everything selected in the list.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    Overview::save(Overview::Display::grid, Preferences::shared());
    ASSERT_TRUE(testing::processEventsUntil([&] { return w->grid() != nullptr; }));
    Overview::save(Overview::Display::list, Preferences::shared());
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return w->list() && w->list()->tableModel().rowCount() >= families; }, 30000));
    OutlineView& again = *w->list()->tableDelegate().outlineView();
    QTest::keyClick(&again, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->list()->selectedFonts().size(), total);
    ASSERT_TRUE(janitor.closeAll());
    w.reset();
}

// A search typed a letter at a time with everything selected in the list:
// each letter that takes families away from several places at once leaves
// the families that stay with every face selected, and Qt's selection says
// so row by row; cleared, the selection is of what was found.
TEST(AppLargeSelection, ASearchTypedOverEverythingSelectedKeepsWhatItFindsSelected)
{
    auto w = std::make_unique<AppManyFacesWorld>(Overview::Display::list);
    testing::WindowJanitor janitor(w->window(), testing::WindowJanitor::Answer::firstButton);
    ASSERT_TRUE(w->listShowsEveryFamily());
    FontTableModel& rows = w->list()->tableModel();
    OutlineView& view = *w->list()->tableDelegate().outlineView();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(w->list()->selectedFonts().size(), w->faceCount());

    // The search finds the families whose names hold what is typed:
    // "Family 0" every family; "Family 01" 0010 to 0019, 0100 to 0199 and
    // the others with 01 in them, those between them going; "Family 012"
    // 0012 and 0120 to 0129.
    const auto familiesWith = [](const std::string& digits) {
        std::set<std::string> names;
        for (int family = 0; family < families; ++family) {
            char name[32];
            std::snprintf(name, sizeof name, "Family %04d", family);
            if (std::string_view(name).substr(7).find(digits) != std::string_view::npos)
                names.insert(name);
        }
        return names;
    };
    TokenSearchField& field = w->factory->toolbarSearch()->controller().searchField();
    w->window().activateWindow();
    field.setFocus();
    const auto allSelectedOf = [&](const std::set<std::string>& found) {
        ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() == int(found.size()); }, 10000))
            << rows.rowCount();
        const auto selected = w->list()->selectedFonts();
        EXPECT_EQ(selected.size(), found.size() * facesPerFamily);
        for (const ManagedFont& font : selected)
            EXPECT_TRUE(found.count(font.familyName)) << font.familyName;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QModelIndex family = rows.index(row, 0);
            EXPECT_TRUE(found.count(family.data().toString().toStdString())) << row;
            EXPECT_TRUE(view.selectionModel()->isRowSelected(row, {})) << row;
            ASSERT_EQ(rows.rowCount(family), facesPerFamily);
            for (int face = 0; face < facesPerFamily; ++face)
                EXPECT_TRUE(view.selectionModel()->isRowSelected(face, family)) << row << " " << face;
        }
    };
    const std::set<std::string> with01 = familiesWith("01"), with012 = familiesWith("012");
    ASSERT_EQ(with01.size(), 114u);
    ASSERT_EQ(with012.size(), 11u);
    QTest::keyClicks(&field, QStringLiteral("Family 01"));
    {
        SCOPED_TRACE("Family 01");
        allSelectedOf(with01);
    }
    QTest::keyClicks(&field, QStringLiteral("2"));
    {
        SCOPED_TRACE("Family 012");
        allSelectedOf(with012);
    }

    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return rows.rowCount() >= families; }, 10000));
    const auto kept = w->list()->selectedFonts();
    EXPECT_EQ(kept.size(), with012.size() * facesPerFamily);
    for (const ManagedFont& font : kept)
        EXPECT_TRUE(with012.count(font.familyName)) << font.familyName;
    ASSERT_TRUE(janitor.closeAll());
    w.reset();
}

TEST(AppLargeSelection, TheGridSelectsEverythingShowsItsMenuAndGoesBackToOneCell)
{
    auto w = std::make_unique<AppManyFacesWorld>(Overview::Display::grid);
    testing::WindowJanitor janitor(w->window(), testing::WindowJanitor::Answer::firstButton);
    const std::size_t total = w->faceCount();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w->log.count("Synchronizing done") > 0; }));
    GridController* grid = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        grid = w->grid() ? &w->grid()->gridController() : nullptr;
        return grid && grid->container() && grid->container()->count() == total &&
               !grid->gridView().visibleCells().empty();
    }, 30000));
    GridView& view = grid->gridView();
    view.setFocus();

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->grid()->selectedFonts().size(), total);

    GridCell* cell = view.visibleCells().at(1);
    QWidget& cellView = cell->view();
    rightClick(cellView, cellView.rect().center());
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(offers(*menu, QStringLiteral("Move Fonts to Trash")));
    menu->close();
    QApplication::processEvents();
    EXPECT_EQ(w->grid()->selectedFonts().size(), total);

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w->grid()->selectedFonts().empty());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    const std::string clicked = grid->container()->managed(std::size_t(cell->index)).id;
    QTest::mouseClick(&cellView, Qt::LeftButton, Qt::NoModifier, cellView.rect().center());
    const auto chosen = w->grid()->selectedFonts();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front().id, clicked);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(janitor.closeAll());
    w.reset();
}

} // namespace glyphora
