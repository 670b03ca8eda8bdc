// The overview's list in the assembled window: a click on a column's header
// sorts the whole list by the column's key, with the header's arrow on that
// column, and a second click reverses it; the View menu's Sort by follows.
// A right click on the header opens the column menu, titled from the column
// table; unticking a column hides it and stores the layout. The menu's
// "Auto Size to Fit Window" switch turns the fit of the columns into the
// list's width off and on. A column hidden and shown again comes back to its
// place, with its share of the shown columns' width, and the layout holds
// across a restart; the header takes the theme's colours.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "ProgramSweep.h"
#include "app/AppCoordinator.h"
#include "ui/tables/qt/TableHeaderView.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "FixedAppearanceSource.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/theme/qt/ColorResolution.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "lists/FontTableColumn.h"
#include "navigation/ViewMenu.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "window/qt/MainWindow.h"
#include "window/qt/OverviewTableController.h"
#include "lists/qt/OutlineView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace glyphora {
namespace {

struct TableHeaderWorld : AppLibraryWorld {
    explicit TableHeaderWorld(std::shared_ptr<ThemeManager> themes = nullptr)
        : AppLibraryWorld(testing::TemporaryLibrary::defaultFonts(), std::move(themes), [] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              prefs.set(false, Preferences::hideMissingGlyphs());
              prefs.set(Preferences::Data{}, Preferences::overviewTableColumns());
              Ordering{Ordering::Key::name, true}.save();
              Overview::save(Overview::Display::list, prefs);
          })
    {
    }

    OverviewTableController* list() const
    {
        const auto& overview = coordinator->overviewCoordinator()->overview;
        return dynamic_cast<OverviewTableController*>(overview->controller().get());
    }
    FontTableModel& table() const { return list()->tableModel(); }
    QHeaderView& header() const { return *list()->tableDelegate().outlineView()->header(); }

    // The list shows fonts in the given order.
    bool shows(const Ordering& ordering) const
    {
        return list() && table().repo()->container()->ordering() == ordering && table().rowCount() > 0;
    }

    // The family names of the shown rows, from the top, each run once.
    std::vector<std::string> familyRuns() const
    {
        std::map<std::string, std::string> familyOf;
        for (const ManagedFont& font : library.fonts())
            familyOf[font.id] = font.familyName;
        std::vector<std::string> runs;
        auto add = [&](const QModelIndex& row) {
            const std::string id = row.data(FontTableModel::fontIDRole).toString().toStdString();
            if (id.empty())
                return;
            const std::string& family = familyOf[id];
            if (runs.empty() || runs.back() != family)
                runs.push_back(family);
        };
        FontTableModel& model = table();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex top = model.index(row, 0);
            if (model.rowCount(top) == 0)
                add(top);
            for (int child = 0; child < model.rowCount(top); ++child)
                add(model.index(child, 0, top));
        }
        return runs;
    }

    QPoint sectionCentre(FontTableColumn kind) const
    {
        const int logical = table().column(kind);
        return {header().sectionViewportPosition(logical) + header().sectionSize(logical) / 2, header().height() / 2};
    }

    void clickHeader(FontTableColumn kind) const
    {
        QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, sectionCentre(kind));
    }

    // The menu a right click on the column's header opens.
    QMenu* openColumnMenu(FontTableColumn kind) const
    {
        const QPoint at = sectionCentre(kind);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, header().viewport()->mapToGlobal(at));
        QApplication::sendEvent(header().viewport(), &event);
        QMenu* menu = nullptr;
        testing::processEventsUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        });
        return menu;
    }

    int width(FontTableColumn kind) const { return header().sectionSize(table().column(kind)); }

    bool isShown(FontTableColumn kind) const
    {
        const int logical = table().column(kind);
        return logical >= 0 && !header().isSectionHidden(logical);
    }

    // The shown columns' kinds from left to right.
    std::vector<FontTableColumn> shownOrder() const
    {
        std::vector<FontTableColumn> kinds;
        for (int visual = 0; visual < header().count(); ++visual) {
            const int logical = header().logicalIndex(visual);
            if (header().isSectionHidden(logical))
                continue;
            if (const auto kind = table().kind(logical))
                kinds.push_back(*kind);
        }
        return kinds;
    }

    // Ticks or unticks the column's item in the menu of the Name column's header.
    void chooseColumn(FontTableColumn kind) const
    {
        QMenu* menu = openColumnMenu(FontTableColumn::name);
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toString().toStdString() == rawValue(kind))
                chosen = action;
        ASSERT_NE(chosen, nullptr) << rawValue(kind);
        chosen->trigger();
        menu->close();
    }

    // The width of the shown sections, the disclosure column's included.
    int shownWidth() const
    {
        int total = 0;
        for (int logical = 0; logical < header().count(); ++logical)
            if (!header().isSectionHidden(logical))
                total += header().sectionSize(logical);
        return total;
    }
};

std::optional<Ordering::Key> checkedSortKey()
{
    for (const ViewMenuItem& item : ViewMenu::sortingItem().submenu)
        if (item.state == ItemState::on)
            return std::get<Ordering::Key>(item.value);
    return std::nullopt;
}

} // namespace

TEST(AppTableHeader, AClickOnAColumnHeaderSortsTheListByItsKeyAndASecondClickReversesIt)
{
    TableHeaderWorld w;
    const Ordering byName{Ordering::Key::name, true};
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(byName); }));
    const std::vector<std::string> ascending = w.familyRuns();
    ASSERT_GE(ascending.size(), 3u) << "the fixture needs several families to show an order";
    EXPECT_EQ(w.header().sortIndicatorSection(), w.table().column(FontTableColumn::name));
    EXPECT_EQ(w.header().sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(w.header().isSortIndicatorShown());

    // The list sorts by name already: the click turns it round.
    w.clickHeader(FontTableColumn::name);
    const Ordering byNameDown{Ordering::Key::name, false};
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(byNameDown); }));
    EXPECT_EQ(Ordering::saved(), byNameDown);
    EXPECT_EQ(w.familyRuns(), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    EXPECT_EQ(w.header().sortIndicatorSection(), w.table().column(FontTableColumn::name));
    EXPECT_EQ(w.header().sortIndicatorOrder(), Qt::DescendingOrder);
    testing::saveShot(w.window(), "app-table-header-sorted-down");

    w.clickHeader(FontTableColumn::name);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(byName); }));
    EXPECT_EQ(w.familyRuns(), ascending);
    EXPECT_EQ(w.header().sortIndicatorOrder(), Qt::AscendingOrder);

    // Another column's first click sorts by its key, ascending, and the
    // View menu's Sort by checks that key.
    w.clickHeader(FontTableColumn::weight);
    const Ordering byWeight{Ordering::Key::weight, true};
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(byWeight); }));
    EXPECT_EQ(w.header().sortIndicatorSection(), w.table().column(FontTableColumn::weight));
    EXPECT_EQ(w.header().sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(checkedSortKey(), Ordering::Key::weight);
    w.clickHeader(FontTableColumn::weight);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::weight, false}); }));
    EXPECT_EQ(w.header().sortIndicatorOrder(), Qt::DescendingOrder);

    // The View menu's random order has no column: no arrow.
    QAction* random = testing::menuItem(
        *w.window().menuBar(),
        testing::MenuPath{{QStringLiteral("View"), QStringLiteral("Sort by"), QStringLiteral("Random")}});
    ASSERT_TRUE(random && random->isEnabled());
    random->trigger();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::random, true}); }));
    EXPECT_EQ(w.header().sortIndicatorSection(), -1);
}

TEST(AppTableHeader, ARightClickOnTheHeaderOpensTheColumnMenuAndUntickingAColumnHidesIt)
{
    TableHeaderWorld w;
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    ASSERT_GE(w.table().column(FontTableColumn::manufacturer), 0);
    const int sortedBy = w.table().column(FontTableColumn::name);

    const QPoint at = w.sectionCentre(FontTableColumn::manufacturer);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.header().viewport()->mapToGlobal(at));
    QApplication::sendEvent(w.header().viewport(), &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    EXPECT_EQ(menu->title(), QStringLiteral("Columns"));

    // One item per kind, titled and checked from the column table and the shown columns.
    std::map<std::string, QAction*> items;
    for (QAction* action : menu->actions())
        if (action->isCheckable() && action->data().isValid())
            items[action->data().toString().toStdString()] = action;
    ASSERT_EQ(items.size(), allFontTableColumns().size());
    for (FontTableColumn kind : allFontTableColumns()) {
        QAction* item = items.at(std::string(rawValue(kind)));
        EXPECT_EQ(item->text().toStdString(), columnTitle(kind));
        EXPECT_EQ(item->isChecked(), !OverviewTableController::defaultHiddenColumns().contains(kind)) << rawValue(kind);
    }
    EXPECT_EQ(items.at("manufacturer")->text(), QStringLiteral("Manufacturer"));
    testing::saveShot(*menu, "app-table-header-column-menu");

    items.at("manufacturer")->trigger();
    menu->close();
    EXPECT_FALSE(w.isShown(FontTableColumn::manufacturer));
    bool storedHidden = false;
    for (const auto& column : w.list()->columnStorage().tableColumns())
        if (column.kind == FontTableColumn::manufacturer)
            storedHidden = column.hidden;
    EXPECT_TRUE(storedHidden);
    // The rows and the sort arrow stay.
    EXPECT_GT(w.table().rowCount(), 0);
    EXPECT_EQ(w.header().sortIndicatorSection(), w.table().column(FontTableColumn::name));
    EXPECT_EQ(sortedBy, w.table().column(FontTableColumn::name));

    // Ticking it again shows it at its stored place; a new list keeps the layout.
    QMenu* again = nullptr;
    QApplication::sendEvent(w.header().viewport(), &event);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        again = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return again != nullptr;
    }));
    for (QAction* action : again->actions())
        if (action->data().toString() == QStringLiteral("notes")) {
            EXPECT_FALSE(action->isChecked());
            action->trigger();
        }
    again->close();
    EXPECT_TRUE(w.isShown(FontTableColumn::notes));
    EXPECT_FALSE(w.isShown(FontTableColumn::manufacturer));
}

TEST(AppTableHeader, TheColumnMenusFitSwitchTurnsTheFitOfTheColumnsIntoTheListsWidthOffAndOn)
{
    TableHeaderWorld w;
    w.window().resize(1400, 800);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    ASSERT_TRUE(Preferences::shared().boolValue(Preferences::overviewTableFit()));

    // The first menu: the title, the checked switch, a separator, then the
    // 17 columns with those hidden by default unchecked.
    QMenu* menu = w.openColumnMenu(FontTableColumn::name);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Columns"));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2 + static_cast<qsizetype>(allFontTableColumns().size()));
    QAction* fit = actions[0];
    EXPECT_EQ(fit->text(), QStringLiteral("Auto Size to Fit Window"));
    EXPECT_TRUE(fit->isCheckable());
    EXPECT_TRUE(fit->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    std::vector<std::string> unchecked;
    for (qsizetype i = 2; i < actions.size(); ++i) {
        const FontTableColumn kind = allFontTableColumns()[static_cast<std::size_t>(i - 2)];
        EXPECT_EQ(actions[i]->data().toString().toStdString(), rawValue(kind));
        if (!actions[i]->isChecked())
            unchecked.push_back(std::string(rawValue(kind)));
    }
    EXPECT_EQ(unchecked, (std::vector<std::string>{"postScriptName", "family", "designer", "path", "lastActivated",
                                                   "notes"}));
    testing::saveShot(*menu, "app-table-header-fit-switch");

    // Off: the fixed columns go back to their default widths, the others keep theirs.
    w.header().resizeSection(w.table().column(FontTableColumn::activation), 55);
    w.header().resizeSection(w.table().column(FontTableColumn::name), 333);
    fit->trigger();
    menu->close();
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::overviewTableFit()));
    // (As wide as the header lets a section be: Qt's smallest section may be wider.)
    EXPECT_EQ(w.width(FontTableColumn::activation), std::max(30, w.header().minimumSectionSize()));
    EXPECT_EQ(w.width(FontTableColumn::name), 333);
    // Showing a column no longer fits the others into the width.
    const int weight = w.width(FontTableColumn::weight);
    QMenu* unfitted = w.openColumnMenu(FontTableColumn::name);
    ASSERT_NE(unfitted, nullptr);
    EXPECT_FALSE(unfitted->actions().front()->isChecked());
    for (QAction* action : unfitted->actions())
        if (action->data().toString() == QStringLiteral("notes"))
            action->trigger();
    unfitted->close();
    ASSERT_TRUE(w.isShown(FontTableColumn::notes));
    EXPECT_EQ(w.width(FontTableColumn::name), 333);
    EXPECT_EQ(w.width(FontTableColumn::weight), weight);

    // On again: the shown columns fill the list's width.
    QMenu* again = w.openColumnMenu(FontTableColumn::name);
    ASSERT_NE(again, nullptr);
    again->actions().front()->trigger();
    again->close();
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::overviewTableFit()));
    EXPECT_EQ(w.shownWidth(), w.list()->tableDelegate().outlineView()->viewport()->width());
    EXPECT_NE(w.width(FontTableColumn::name), 333);
    testing::saveShot(w.window(), "app-table-header-fitted");
}

// While the switch is on, the shown columns share every change of the
// window's width; while it is off, they keep their widths.
TEST(AppTableHeader, TheFittedColumnsFollowTheWindowsWidthWhileTheSwitchIsOn)
{
    TableHeaderWorld w;
    w.window().resize(1400, 800);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    ASSERT_TRUE(Preferences::shared().boolValue(Preferences::overviewTableFit()));
    auto viewportWidth = [&] { return w.list()->tableDelegate().outlineView()->viewport()->width(); };
    // The columns of a mark are titled by its image.
    auto* themed = qobject_cast<TableHeaderView*>(&w.header());
    ASSERT_NE(themed, nullptr);
    for (FontTableColumn mark : {FontTableColumn::activation, FontTableColumn::quickCollection})
        EXPECT_FALSE(themed->sectionImage(w.table().column(mark)).isNull()) << rawValue(mark);

    for (int windowWidth : {1000, 1600, 1200}) {
        const int before = viewportWidth();
        w.window().resize(windowWidth, 800);
        EXPECT_TRUE(testing::processEventsUntil([&] { return viewportWidth() != before; })) << windowWidth;
        EXPECT_EQ(w.shownWidth(), viewportWidth()) << windowWidth;
    }
    testing::saveShot(w.window(), "app-table-header-follows-the-window");

    Preferences::shared().set(false, Preferences::overviewTableFit());
    const int name = w.width(FontTableColumn::name), shown = w.shownWidth(), before = viewportWidth();
    w.window().resize(1500, 800);
    EXPECT_TRUE(testing::processEventsUntil([&] { return viewportWidth() != before; }));
    EXPECT_EQ(w.width(FontTableColumn::name), name);
    EXPECT_EQ(w.shownWidth(), shown);
}

// A column hidden from the header's menu leaves the others where the user
// put them, comes back to its own place when ticked again, and the layout
// (order and hidden columns) is the one the next start shows.
TEST(AppTableHeader, AColumnHiddenAndShownAgainKeepsItsPlaceAndTheLayoutHoldsAcrossARestart)
{
    TableHeaderWorld w;
    w.window().resize(1400, 800);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    ASSERT_TRUE(w.isShown(FontTableColumn::version));
    ASSERT_TRUE(w.isShown(FontTableColumn::location));

    // The user drags Location in front of Name.
    QHeaderView& header = w.header();
    header.moveSection(header.visualIndex(w.table().column(FontTableColumn::location)),
                       header.visualIndex(w.table().column(FontTableColumn::name)));
    const std::vector<FontTableColumn> arranged = w.shownOrder();
    ASSERT_LT(std::find(arranged.begin(), arranged.end(), FontTableColumn::location),
              std::find(arranged.begin(), arranged.end(), FontTableColumn::name));
    std::vector<FontTableColumn> withoutVersion = arranged;
    std::erase(withoutVersion, FontTableColumn::version);

    w.chooseColumn(FontTableColumn::version);
    EXPECT_FALSE(w.isShown(FontTableColumn::version));
    EXPECT_EQ(w.shownOrder(), withoutVersion);
    w.chooseColumn(FontTableColumn::version);
    EXPECT_EQ(w.shownOrder(), arranged);
    // A column hidden by default comes in at its own place too.
    w.chooseColumn(FontTableColumn::family);
    std::vector<FontTableColumn> withFamily = w.shownOrder();
    EXPECT_EQ(std::find(withFamily.begin(), withFamily.end(), FontTableColumn::family) + 1,
              std::find(withFamily.begin(), withFamily.end(), FontTableColumn::manufacturer));
    std::erase(withFamily, FontTableColumn::family);
    EXPECT_EQ(withFamily, arranged);
    w.chooseColumn(FontTableColumn::family);
    w.chooseColumn(FontTableColumn::version);
    EXPECT_EQ(w.shownOrder(), withoutVersion);

    w.restart();
    w.window().resize(1400, 800);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    EXPECT_EQ(w.shownOrder(), withoutVersion);
    w.chooseColumn(FontTableColumn::version);
    EXPECT_EQ(w.shownOrder(), arranged);
}

// While the fit is off, a column shown again takes its default's share of
// the width of the columns that share width, its own included, rather than
// the width it had.
TEST(AppTableHeader, AColumnShownWhileTheFitIsOffTakesItsDefaultsShareOfTheShownColumns)
{
    TableHeaderWorld w;
    w.window().resize(1400, 800);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    Preferences::shared().set(false, Preferences::overviewTableFit());
    w.header().resizeSection(w.table().column(FontTableColumn::name), 520);

    double shownWidth = makeTableColumn(FontTableColumn::notes).width, defaults = shownWidth;
    for (FontTableColumn kind : w.shownOrder()) {
        const FontTableColumnDefaults column = makeTableColumn(kind);
        if (!contains(column.resizing, ColumnResizing::autoresizing))
            continue;
        shownWidth += w.width(kind);
        defaults += column.width;
    }
    const double share = shownWidth * makeTableColumn(FontTableColumn::notes).width / defaults;
    ASSERT_GT(std::abs(share - makeTableColumn(FontTableColumn::notes).width), 2.0)
        << "the case needs shown columns wider than their defaults";

    w.chooseColumn(FontTableColumn::notes);
    ASSERT_TRUE(w.isShown(FontTableColumn::notes));
    EXPECT_NEAR(w.width(FontTableColumn::notes), share, 1.0);
    EXPECT_EQ(w.width(FontTableColumn::name), 520);
}

// The header is drawn in the theme's colours, and a change of theme tints
// its icons anew.
TEST(AppTableHeader, TheHeaderTakesTheThemesColoursAndFollowsAThemeChange)
{
    Preferences& prefs = Preferences::shared();
    prefs.set(std::string("day"), Preferences::displayTheme());
    auto themes = ThemeManager::make(prefs, std::make_shared<testing::FixedAppearanceSource>());
    TableHeaderWorld w(themes);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shows(Ordering{Ordering::Key::name, true}); }));
    auto* themed = qobject_cast<TableHeaderView*>(&w.header());
    ASSERT_NE(themed, nullptr);
    ASSERT_FALSE(Theme::current().isDark);
    EXPECT_EQ(themed->backgroundColor(), toQColor(Theme::current().Base));
    const int mark = w.table().column(FontTableColumn::activation);
    const QImage dayMark = themed->sectionImage(mark);
    ASSERT_FALSE(dayMark.isNull());

    themes->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::night));
    ASSERT_TRUE(Theme::current().isDark);
    EXPECT_EQ(themed->backgroundColor(), toQColor(Theme::current().Base));
    EXPECT_NE(themed->sectionImage(mark), dayMark);
    testing::saveShot(w.window(), "app-table-header-night");
    themes->set(ThemeManager::ThemeSetting::persistent(DisplayTheme::Style::day));
}

} // namespace glyphora
