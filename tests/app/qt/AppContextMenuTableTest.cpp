// The context menu of each kind of cell, right-clicked as a person does (a
// press of the right button, then the desktop's context-menu event): a cell
// of the grid, a family cell of the grouped grid, a row and a family row of
// the list, a tag row of the sidebar. The menu names the item under the
// pointer, never another at the same position elsewhere, and its Activate
// row acts on that item's fonts alone.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "ScratchPreferences.h"
#include "SweepStates.h"
#include "library/Container.h"
#include "fileops/FontDelegate.h"
#include "library/StoredFontLabels.h"
#include "library/Tag.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/tables/qt/TableHighlightDecorator.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewTableController.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace glyphora {
namespace {

using testing::rightClick;
using testing::shownMenu;

using testing::SweepState;

// Every text the menu shows for its rows, the header among them.
QString menuTexts(QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        texts << action->text() << action->toolTip();
    for (QWidget* child : menu.findChildren<QWidget*>())
        if (const QVariant text = child->property("text"); text.isValid())
            texts << text.toString();
    return texts.join(QLatin1Char('\n'));
}

QAction* itemTitled(QMenu& menu, const QString& title)
{
    for (QAction* action : testing::leafItems(menu))
        if (testing::plainTitle(action->text()) == title)
            return action;
    return nullptr;
}

std::set<std::string> activeIDs(AppLibraryWorld& world)
{
    return testing::taggedFontIDs(world.library.configuration(), Tag::active());
}

enum class Cell { gridFont, groupedFamily, listRow, listFamilyRow };

struct MenuCase {
    Cell cell;
    const char* name;
};

const MenuCase menuCases[] = {
    {Cell::gridFont, "GridCell"},
    {Cell::groupedFamily, "GroupedGridFamilyCell"},
    {Cell::listRow, "ListRow"},
    {Cell::listFamilyRow, "ListFamilyRow"},
};

class AppContextMenuTable : public ::testing::TestWithParam<MenuCase> {};

TEST_P(AppContextMenuTable, TheMenuNamesAndActsOnTheClickedItem)
{
    const Cell cell = GetParam().cell;
    const bool grouped = cell == Cell::groupedFamily || cell == Cell::listFamilyRow;
    const bool list = cell == Cell::listRow || cell == Cell::listFamilyRow;
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(testing::sweepFonts(), nullptr, [&] {
        Preferences& prefs = Preferences::shared();
        prefs.set(grouped, Preferences::collapseFamilies());
        Overview::save(list ? Overview::Display::list : Overview::Display::grid, prefs);
    });
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
    // The item to click, its expected title and its fonts.
    std::vector<std::string> expectedIDs;
    QString expectedName;
    QMenu* menu = nullptr;
    if (!list) {
        GridController* grid = testing::sweepGrid(*world);
        ASSERT_TRUE(grid);
        const auto& shown = grid->container();
        // The last cell: its position among all fonts is another font's.
        GridCell* target = nullptr;
        for (GridCell* candidate : grid->gridView().visibleCells()) {
            const auto fonts = shown->managedList(static_cast<std::size_t>(candidate->index));
            if (grouped && fonts.size() < 3)
                continue;
            if (!target || candidate->index > target->index)
                target = candidate;
        }
        ASSERT_TRUE(target);
        for (const ManagedFont& font : shown->managedList(static_cast<std::size_t>(target->index)))
            expectedIDs.push_back(font.id);
        const ManagedFont primary = shown->managed(static_cast<std::size_t>(target->index));
        expectedName = QString::fromStdString(grouped ? primary.familyName : primary.displayName);
        QWidget& view = target->view();
        rightClick(view, QPoint(view.width() / 2, view.height() / 2));
    } else {
        OverviewTableController* table = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            table = dynamic_cast<OverviewTableController*>(
                world->coordinator->overviewCoordinator()->overview->controller().get());
            return table && table->tableModel().rowCount() > 0;
        }));
        FontTableModel& rows = table->tableModel();
        OutlineView& view = *table->tableDelegate().outlineView();
        QModelIndex target;
        // The last family row, or the last font of the last family of two
        // faces or more (a family of one face shows as its font alone).
        for (int row = rows.rowCount() - 1; row >= 0 && !target.isValid(); --row) {
            const QModelIndex family = rows.index(row, 0);
            const int members = rows.rowCount(family);
            if (cell == Cell::listFamilyRow && members > 0)
                target = family;
            else if (cell == Cell::listRow && members > 1) {
                view.expand(family);
                target = rows.index(members - 1, 0, family);
            }
        }
        ASSERT_TRUE(target.isValid());
        for (const ManagedFont& font : rows.fonts({target}))
            expectedIDs.push_back(font.id);
        ASSERT_FALSE(expectedIDs.empty());
        const ManagedFont primary = rows.fonts({target}).front();
        expectedName = QString::fromStdString(cell == Cell::listFamilyRow ? primary.familyName : primary.displayName);
        view.scrollTo(target);
        const QRect rect = view.visualRect(target);
        rightClick(*view.viewport(), rect.center());
    }
    menu = shownMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menuTexts(*menu).contains(expectedName)) << "menu shows:\n"
                                                         << menuTexts(*menu).toStdString() << "\nexpected "
                                                         << expectedName.toStdString();
    QAction* activate = itemTitled(*menu, QStringLiteral("Activate"));
    ASSERT_TRUE(activate) << menuTexts(*menu).toStdString();
    activate->trigger();
    menu->close();
    const std::set<std::string> expected(expectedIDs.begin(), expectedIDs.end());
    EXPECT_TRUE(testing::processEventsUntil([&] { return activeIDs(*world) == expected; }))
        << activeIDs(*world).size() << " active, " << expected.size() << " expected\n"
        << [&] {
               std::string lines;
               for (const auto& line : world->log.lines())
                   if (line.find("ctivat") != std::string::npos || line.find("rror") != std::string::npos)
                       lines += line + "\n";
               return lines;
           }();
    ASSERT_TRUE(janitor.closeAll());
    // The desktop's font folders outlive this program: the next test starts
    // with nothing on.
    world->coordinator->fontDelegate()->apply(Tag::inverse(Tag::active()), expectedIDs);
    EXPECT_TRUE(testing::processEventsUntil([&] { return activeIDs(*world).empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Cells, AppContextMenuTable, ::testing::ValuesIn(menuCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// The row of the open menu (not its submenus) shown with the title, as it
// stands now: no new validation.
QAction* shownRow(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->isVisible() && testing::plainTitle(action->text()) == title)
            return action;
    return nullptr;
}

// The Info and Family submenus of a font's menu are made as they open:
// opened from the keyboard, each shows its rows, and the accessibility tree
// (what a screen reader is given) lists them.
TEST(AppContextMenuSubmenus, TheKeyboardOpensThemWithTheirRowsAndTheAccessibilityTreeListsThem)
{
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(testing::sweepFonts(), nullptr, [&] {
        Preferences& prefs = Preferences::shared();
        prefs.set(false, Preferences::collapseFamilies());
        Overview::save(Overview::Display::list, prefs);
    });
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
    OverviewTableController* table = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        table = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return table && table->tableModel().rowCount() > 0;
    }));
    FontTableModel& rows = table->tableModel();
    OutlineView& view = *table->tableDelegate().outlineView();
    // A face of a family of several faces.
    QModelIndex family, target;
    for (int row = 0; row < rows.rowCount() && !target.isValid(); ++row)
        if (rows.rowCount(rows.index(row, 0)) > 1) {
            family = rows.index(row, 0);
            view.expand(family);
            target = rows.index(0, 0, family);
        }
    ASSERT_TRUE(target.isValid());
    const ManagedFont font = rows.fonts({target}).front();
    QStringList faces;
    for (const ManagedFont& face : rows.fonts({family}))
        faces << QString::fromStdString(styleName(face));
    ASSERT_GE(faces.size(), 2);
    view.scrollTo(target);
    rightClick(*view.viewport(), view.visualRect(target).center());
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);

    struct Case {
        QString submenu;
        QStringList rows; // the start of each row's title
    };
    const std::vector<Case> cases{
        {QStringLiteral("Info"),
         {QStringLiteral("View Details"), QStringLiteral("Name"), QStringLiteral("Family"),
          QStringLiteral("PostScript Name")}},
        {QStringLiteral("Family"), QStringList{QStringLiteral("Edit")} + faces},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.submenu.toStdString());
        QAction* item = shownRow(*menu, c.submenu);
        ASSERT_TRUE(item && item->menu()) << menuTexts(*menu).toStdString();
        QMenu* submenu = item->menu();
        menu->setActiveAction(item);
        QTest::keyClick(menu, Qt::Key_Right);
        ASSERT_TRUE(testing::processEventsUntil([&] { return submenu->isVisible(); }));
        QStringList shown, read;
        for (QAction* row : submenu->actions())
            if (row->isVisible() && !row->isSeparator())
                shown << testing::plainTitle(row->text());
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(submenu);
        ASSERT_TRUE(reader);
        for (int index = 0; index < reader->childCount(); ++index)
            if (QAccessibleInterface* child = reader->child(index))
                read << testing::plainTitle(child->text(QAccessible::Name));
        for (const QString& row : c.rows) {
            const auto starts = [&](const QString& title) { return title.startsWith(row); };
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), starts))
                << row.toStdString() << " not among " << shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(std::any_of(read.begin(), read.end(), starts))
                << row.toStdString() << " not read among " << read.join(QLatin1Char('|')).toStdString();
        }
        QTest::keyClick(submenu, Qt::Key_Left);
        ASSERT_TRUE(testing::processEventsUntil([&] { return !submenu->isVisible(); }));
    }
    menu->close();
    ASSERT_TRUE(janitor.closeAll());
}


// Alt held while the font menu is open shows the alternates in place of
// their rows (Activate Temporarily, Remove from Library, Copy Pathname)
// and keeps the menu open; each alternate acts on the clicked font.
TEST(AppContextMenuAlternates, AltShowsTheAlternatesAndTheyAct)
{
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(testing::sweepFonts(), nullptr, [] {
        Preferences::shared().set(false, Preferences::collapseFamilies());
        Overview::save(Overview::Display::grid, Preferences::shared());
    });
    const std::size_t stored = world->library.fonts().size();
    struct Alternate {
        const char* title;
        std::function<bool(const ManagedFont&)> done;
    };
    const Alternate alternates[] = {
        {"Copy Pathname",
         [](const ManagedFont&) {
             return QGuiApplication::clipboard()->text().contains(QStringLiteral(".tt")) ||
                    QGuiApplication::clipboard()->text().contains(QStringLiteral(".otf"));
         }},
        {"Activate Temporarily",
         [&](const ManagedFont& font) {
             return testing::taggedFontIDs(world->library.configuration(), Tag::tempActive()).count(font.id) == 1;
         }},
        // The font's file goes: a collection file takes its other faces along.
        {"Remove from Library", [&](const ManagedFont&) { return world->library.fonts().size() < stored; }},
    };
    QGuiApplication::clipboard()->clear();
    for (const Alternate& alternate : alternates) {
        SCOPED_TRACE(alternate.title);
        GridController* grid = testing::sweepGrid(*world);
        ASSERT_TRUE(grid);
        GridCell* target = grid->gridView().visibleCells().front();
        const ManagedFont font = grid->container()->managed(static_cast<std::size_t>(target->index));
        QWidget& view = target->view();
        rightClick(view, QPoint(view.width() / 2, view.height() / 2));
        QMenu* menu = shownMenu();
        ASSERT_TRUE(menu);
        EXPECT_FALSE(shownRow(*menu, QString::fromUtf8(alternate.title)));
        QPointer<QMenu> held = menu;
        testing::processEventsUntil([] { return false; }, 100);
        ASSERT_TRUE(held && held->isVisible()) << "closed before Alt";
        QTest::keyPress(menu, Qt::Key_Alt, Qt::AltModifier);
        testing::processEventsUntil([] { return false; }, 100);
        ASSERT_TRUE(held && held->isVisible()) << "Alt closed the menu";
        QAction* item = shownRow(*menu, QString::fromUtf8(alternate.title));
        ASSERT_TRUE(item) << menuTexts(*menu).toStdString();
        QPointer<QMenu> open = menu;
        item->trigger();
        if (open)
            open->close();
        // Whatever the row opens (Remove's confirmation) is answered by its first button.
        testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
        ASSERT_TRUE(janitor.closeAll());
        EXPECT_TRUE(testing::processEventsUntil([&] { return alternate.done(font); }));
        ASSERT_TRUE(janitor.closeAll());
    }
    // The desktop's font folders outlive this program: nothing stays on.
    const std::set<std::string> on = testing::taggedFontIDs(world->library.configuration(), Tag::tempActive());
    world->coordinator->fontDelegate()->apply(Tag::inverse(Tag::tempActive()),
                                              std::vector<std::string>(on.begin(), on.end()));
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return testing::taggedFontIDs(world->library.configuration(), Tag::tempActive()).empty(); }));
}

// While the quick-attach popover works on rows of the list, those rows are
// outlined, and the outline goes when the popover ends: opened by Ctrl+T over
// two selected rows and by the Attach... row of a row's context menu.
TEST(AppListQuickAttach, TheRowsItWorksOnAreOutlinedWhileItShows)
{
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(testing::sweepFonts(), nullptr, [] {
        Preferences& prefs = Preferences::shared();
        prefs.set(false, Preferences::collapseFamilies());
        Overview::save(Overview::Display::list, prefs);
    });
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::escape);
    OverviewTableController* table = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        table = dynamic_cast<OverviewTableController*>(
            world->coordinator->overviewCoordinator()->overview->controller().get());
        return table && table->tableModel().rowCount() > 2;
    }));
    FontTableModel& rows = table->tableModel();
    OutlineView& view = *table->tableDelegate().outlineView();
    const auto popoverShown = [] {
        PopoverController* shown = PopoverController::shown();
        return shown && shown->popover() && shown->popover()->isVisible();
    };
    const auto closePopover = [&] {
        PopoverController* shown = PopoverController::shown();
        ASSERT_TRUE(shown);
        shown->close();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !popoverShown(); }));
    };

    // Ctrl+T over two selected rows.
    view.selectRows({rows.index(0, 0), rows.index(1, 0)});
    view.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&view, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(testing::processEventsUntil(popoverShown)) << "Ctrl+T opened no popover";
    ASSERT_TRUE(view.highlighter().overlay());
    EXPECT_EQ(view.highlighter().overlay()->parentWidget(), view.viewport());
    closePopover();
    EXPECT_FALSE(view.highlighter().overlay());

    // Attach... of the context menu of an unselected row.
    const QModelIndex third = rows.index(2, 0);
    view.scrollTo(third);
    rightClick(*view.viewport(), view.visualRect(third).center());
    QMenu* menu = shownMenu();
    ASSERT_TRUE(menu);
    // Attach... sits in the Tags submenu, made as it opens.
    QAction* attach = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && testing::plainTitle(action->text()) == QStringLiteral("Tags")) {
            emit action->menu()->aboutToShow();
            for (QAction* row : action->menu()->actions())
                if (testing::plainTitle(row->text()).startsWith(QStringLiteral("Attach")))
                    attach = row;
        }
    ASSERT_TRUE(attach) << menuTexts(*menu).toStdString();
    attach->trigger();
    menu->close();
    ASSERT_TRUE(testing::processEventsUntil(popoverShown)) << "Attach... opened no popover";
    EXPECT_TRUE(view.highlighter().overlay());
    closePopover();
    EXPECT_FALSE(view.highlighter().overlay());
    ASSERT_TRUE(janitor.closeAll());
}

} // namespace
} // namespace glyphora
