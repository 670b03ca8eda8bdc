// The family list tab over a temporary library: the columns a fresh tab
// hides, the settings menu with "Group Styles" first, regrouping that clears
// the selection and lasts beyond the tab, and changes that refresh only the
// modified rows.

#include "detail/qt/DetailFamilyListController.h"

#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"
#include "library/Container.h"
#include "library/StyleGroups.h"
#include "library/MainStorage.h"
#include "library/Ordering.h"
#include "library/OutlineRepo.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "storage/Database.h"
#include "ui/controls/qt/Label.h"
#include "ui/timing/qt/ViewAnimations.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "lists/qt/TableColumnManager.h"

#include <QAction>
#include <QFontMetricsF>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphora;

namespace {

struct FamilyListRig {
    glyphora::testing::TemporaryLibrary library;
    std::shared_ptr<Container> container = library.storage()->makeContainer(Tag::all());
    std::unique_ptr<DetailFamilyListController> tab = make();

    std::unique_ptr<DetailFamilyListController> make()
    {
        // What the tests grab is drawn at once.
        DetailFamilyListController::setFadeInDuration(0);
        auto made = std::make_unique<DetailFamilyListController>(container, Database::open());
        made->contentView()->resize(700, 400);
        made->contentView()->show();
        made->show(DisplayConfig{});
        return made;
    }
};

// The kinds the tab's table shows, left to right.
std::vector<FontTableColumn> shownColumns(DetailFamilyListController& tab)
{
    QHeaderView* header = tab.tableDelegate().outlineView()->header();
    std::vector<FontTableColumn> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        if (auto kind = tab.columns().kindOfSection(logical))
            shown.push_back(*kind);
    }
    return shown;
}

TEST(FamilyListTab, FreshTabHidesTheListedColumns)
{
    Preferences::shared().storage()->remove(Preferences::detailListStyleColumns().name);
    FamilyListRig rig;
    using C = FontTableColumn;
    const auto shown = shownColumns(*rig.tab);
    for (C hidden : {C::name, C::postScriptName, C::designer, C::imported, C::lastActivated, C::family, C::path,
                     C::notes})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), hidden), 0) << static_cast<int>(hidden);
    EXPECT_EQ(shown, (std::vector<C>{C::activation, C::fontVariant, C::weight, C::manufacturer, C::fontType,
                                     C::version, C::location, C::file, C::quickCollection}));
    EXPECT_TRUE(rig.tab->allowsWideContent());
    EXPECT_EQ(rig.tab->settingsButton()->toolTip(), "Adjust Columns");
    glyphora::testing::saveShot(*rig.tab->contentView(), "family-list-tab");

    // A column switched on in the menu shows in this tab and the next.
    auto menu = rig.tab->makeSettingsMenu();
    for (QAction* action : menu->actions())
        if (action->data().toString() == QString::fromStdString(std::string(rawValue(C::path))))
            action->trigger();
    auto withPath = shownColumns(*rig.tab);
    EXPECT_EQ(std::count(withPath.begin(), withPath.end(), C::path), 1);
    EXPECT_FALSE(rig.tab->tableDelegate().outlineView()->header()->isVisible());
    auto next = rig.make();
    withPath = shownColumns(*next);
    EXPECT_EQ(std::count(withPath.begin(), withPath.end(), C::path), 1);
    // The menu shows it checked; switched off again it is gone.
    auto nextMenu = next->makeSettingsMenu();
    for (QAction* action : nextMenu->actions())
        if (action->data().toString() == QString::fromStdString(std::string(rawValue(C::path)))) {
            EXPECT_TRUE(action->isChecked());
            action->trigger();
        }
    withPath = shownColumns(*next);
    EXPECT_EQ(std::count(withPath.begin(), withPath.end(), C::path), 0);
    Preferences::shared().storage()->remove(Preferences::detailListStyleColumns().name);
}

// The Kind column reads in full: as wide as the longest kind any font can
// have, and as every style's own cell asks for, in both fit modes and in a
// pane narrower than the columns' defaults.
TEST(FamilyListTab, TheKindColumnShowsTheWholeKind)
{
    Preferences::shared().storage()->remove(Preferences::detailListStyleColumns().name);
    std::string widest;
    double widestWidth = 0;
    const QFontMetricsF metrics(Label::variantFont(Label::Variant::regular));
    for (int rank = 0; rank <= 999; ++rank) {
        const std::string name = StyleGroups::formatName(rank);
        const double width = metrics.horizontalAdvance(QString::fromStdString(name));
        if (width > widestWidth) {
            widest = name;
            widestWidth = width;
        }
    }
    ASSERT_EQ(widest, "PostScript Type 1");

    struct Case {
        bool fitToWindow;
        int paneWidth;
    };
    for (const Case& c : {Case{false, 700}, Case{false, 360}, Case{true, 700}, Case{true, 360}}) {
        Preferences::shared().set(c.fitToWindow, Preferences::detailListStyleTableFit());
        FamilyListRig rig;
        rig.tab->contentView()->resize(c.paneWidth, 400);
        QCoreApplication::sendPostedEvents();
        rig.tab->show(DisplayConfig{});
        OutlineView* view = rig.tab->tableDelegate().outlineView();
        const int section = rig.tab->columns().sectionOf(FontTableColumn::fontType);
        ASSERT_GE(section, 0);
        ASSERT_FALSE(view->header()->isSectionHidden(section));
        const int width = view->header()->sectionSize(section);
        const std::string label = "fit to window " + std::to_string(c.fitToWindow) + ", pane " +
                                  std::to_string(c.paneWidth);
        // The text and the padding on both sides of a cell.
        EXPECT_GE(width, std::ceil(widestWidth) + 6) << label;
        int fontRows = 0;
        for (QModelIndex row = view->model()->index(0, 0); row.isValid(); row = view->indexBelow(row)) {
            if (row.data(FontTableModel::groupRole).toBool())
                continue;
            ++fontRows;
            const QModelIndex cell = row.siblingAtColumn(section);
            EXPECT_GE(width, view->sizeHintForIndex(cell).width()) << label << ": " << cell.data().toString().toStdString();
        }
        EXPECT_GT(fontRows, 0) << label;
        // Sized to their content the columns widen the pane, which scrolls
        // as a whole: the table itself shows every column, to its last pixel.
        if (!c.fitToWindow) {
            EXPECT_LE(view->header()->length(), view->viewport()->width()) << label;
        }
        if (c.paneWidth == 360 && c.fitToWindow)
            glyphora::testing::saveShot(*rig.tab->contentView(), "family-list-narrow");
    }
    Preferences::shared().storage()->remove(Preferences::detailListStyleTableFit().name);
    Preferences::shared().storage()->remove(Preferences::detailListStyleColumns().name);
}

TEST(FamilyListTab, TheSettingsMenuOpensOnPressBelowTheButton)
{
    FamilyListRig rig;
    QToolButton* button = rig.tab->settingsButton();
    rig.tab->auxiliaryView()->resize(120, 24);
    rig.tab->auxiliaryView()->show();
    bool opened = false;
    QString first;
    QPoint at;
    // The menu runs its own loop and is gone after it: look at it from inside, then close it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        first = menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
        at = menu->pos();
        menu->close();
    });
    // A press alone, no release: the menu is up before the button lets go.
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(opened);
    EXPECT_EQ(first, "Group Styles");
    EXPECT_EQ(at.y(), button->mapToGlobal(QPoint(0, button->height())).y());
    QTest::mouseRelease(button, Qt::LeftButton);
}

TEST(FamilyListTab, ModifiedFontsRefreshOnlyTheirRows)
{
    FamilyListRig rig;
    FontTableModel& table = rig.tab->table();
    QSignalSpy resets(&table, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    // The table follows the family's fonts in the store.
    const std::shared_ptr<Database> db = Database::open();
    const ManagedFont first = rig.container->managed(0);
    db->write([&] { db->modify<ManagedFont>(first.key, [](ManagedFont& font) { font.notes = "Changed"; }); });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return changed.count() > 0; }));
    EXPECT_EQ(resets.count(), 0);
    // A removed style regroups the family: the table reads it anew.
    db->write([&] { db->remove<ManagedFont>(first.key); });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return resets.count() > 0; }));
    EXPECT_EQ(resets.count(), 1);
}

TEST(FamilyListTab, MarkedStylesAreOutlinedUntilTheMarkEnds)
{
    FamilyListRig rig;
    ASSERT_GT(rig.container->count(), 0u);
    TableHighlightDecorator& highlighter = rig.tab->tableDelegate().outlineView()->highlighter();
    const ManagedFont first = rig.container->managed(0);
    struct Step {
        CellConfig::Highlight look;
        std::vector<ManagedFont> fonts;
        bool outlined;
    };
    const Step steps[] = {
        {CellConfig::Highlight::regular, {first}, true},
        {CellConfig::Highlight::primaryFlash, {}, false},
        {CellConfig::Highlight::regular, {first}, true},
        {CellConfig::Highlight::none, {first}, false},
        // Nothing to mark: no row is outlined.
        {CellConfig::Highlight::regular, {}, false},
    };
    for (const Step& step : steps) {
        rig.tab->highlight(step.look, step.fonts);
        EXPECT_EQ(highlighter.overlay() != nullptr, step.outlined) << static_cast<int>(step.look);
    }
    rig.tab->highlight(CellConfig::Highlight::regular, {first});
    // The outline lies over the marked style's row.
    OutlineView* view = rig.tab->tableDelegate().outlineView();
    const QModelIndex row = rig.tab->table().fontIndex(first.id);
    const auto rects = highlighter.highlightRects({row.siblingAtColumn(0)}, *view);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects.front().origin.y + rects.front().size.height / 2, view->visualRect(row).center().y(), 2.0);
    glyphora::testing::saveShot(*rig.tab->contentView(), "family-list-marked");
}

TEST(FamilyListTab, GroupStylesRegroupsClearsTheSelectionAndLasts)
{
    Preferences::shared().storage()->remove(Preferences::detailListStyleTableGrouping().name);
    FamilyListRig rig;
    auto menu = rig.tab->makeSettingsMenu();
    QAction* grouping = menu->actions().front();
    EXPECT_EQ(grouping->text(), "Group Styles");
    EXPECT_TRUE(grouping->isChecked());
    EXPECT_EQ(grouping->data().toString(), "detailListStyleTableGrouping");
    EXPECT_NE(rig.tab->table().repo()->grouping(), OutlineRepo::Grouping::none);

    OutlineView* view = rig.tab->tableDelegate().outlineView();
    const auto fonts = rig.container->count();
    ASSERT_GT(fonts, 0u);
    const QModelIndex first = rig.tab->table().fontIndex(rig.container->managed(0).id);
    ASSERT_TRUE(first.isValid());
    view->selectionModel()->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);

    grouping->trigger();
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::detailListStyleTableGrouping()));
    EXPECT_EQ(rig.tab->table().repo()->grouping(), OutlineRepo::Grouping::none);
    EXPECT_FALSE(rig.tab->tableDelegate().outlineView()->selectionModel()->hasSelection());
    EXPECT_FALSE(rig.tab->makeSettingsMenu()->actions().front()->isChecked());
    // A new tab (as after a restart) keeps the choice.
    EXPECT_EQ(rig.make()->table().repo()->grouping(), OutlineRepo::Grouping::none);
    Preferences::shared().storage()->remove(Preferences::detailListStyleTableGrouping().name);
}

// The styles of one family whose appearance order (wider first) matches
// neither their weights nor their names.
struct FamilyOrderRig {
    glyphora::testing::TemporaryLibrary library{
        {"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf", "GlyphoraTestFacts-LightItalic.ttf"}};
    std::shared_ptr<Container> container =
        library.storage()->makeFamilyContainer(library.storage()->makeContainer(Tag::all())->managed(0).id);
    std::unique_ptr<DetailFamilyListController> tab;

    FamilyOrderRig()
    {
        DetailFamilyListController::setFadeInDuration(0);
        tab = std::make_unique<DetailFamilyListController>(container, Database::open());
        tab->contentView()->resize(700, 300);
        tab->contentView()->show();
    }
    ~FamilyOrderRig()
    {
        Ordering{Ordering::Key::name, true}.save();
        Preferences::shared().storage()->remove(Preferences::detailListStyleTableGrouping().name);
    }

    // The PostScript names of the font rows, top to bottom.
    std::vector<std::string> shown() const
    {
        FontTableModel& table = tab->table();
        std::vector<std::string> names;
        for (int row = 0; row < table.rowCount(); ++row) {
            const QModelIndex top = table.index(row, 0);
            if (!top.data(FontTableModel::groupRole).toBool()) {
                names.push_back(table.fonts(top).front().name);
                continue;
            }
            for (int member = 0; member < table.rowCount(top); ++member)
                names.push_back(table.fonts(table.index(member, 0, top)).front().name);
        }
        return names;
    }
};

TEST(FamilyListTab, StylesFollowTheSavedListOrdering)
{
    Preferences::shared().storage()->remove(Preferences::detailListStyleTableGrouping().name);
    FamilyOrderRig rig;
    ASSERT_EQ(rig.container->count(), 3u);
    using Key = Ordering::Key;
    const std::vector<std::string> byWeight{"GlyphoraTestFacts-Condensed", "GlyphoraTestFacts-LightItalic",
                                            "GlyphoraTestFacts-BoldItalic"};
    const std::vector<std::string> byNameDescending{"GlyphoraTestFacts-LightItalic", "GlyphoraTestFacts-Condensed",
                                                    "GlyphoraTestFacts-BoldItalic"};

    Ordering{Key::weight, true}.save();
    rig.tab->show(DisplayConfig{});
    EXPECT_EQ(rig.shown(), byWeight);
    glyphora::testing::saveShot(*rig.tab->contentView(), "family-list-by-weight");

    // Another ordering chosen for the lists: the next reload sorts by it.
    Ordering{Key::postScriptName, false}.save();
    rig.tab->update(DisplayConfig{});
    EXPECT_EQ(rig.shown(), byNameDescending);

    // Without style groups the rows are sorted all the same.
    rig.tab->toggleGrouping();
    ASSERT_EQ(rig.tab->table().repo()->grouping(), OutlineRepo::Grouping::none);
    EXPECT_EQ(rig.shown(), byNameDescending);
    Ordering{Key::weight, true}.save();
    rig.tab->update(DisplayConfig{});
    EXPECT_EQ(rig.shown(), byWeight);
}

TEST(FamilyListTab, TheTableFadesInWhenShown)
{
    FamilyOrderRig rig;
    DetailFamilyListController::setFadeInDuration(0.4);
    rig.tab->show(DisplayConfig{});
    EXPECT_TRUE(isFading(rig.tab->contentView()));
    // Without a duration a running fade ends and the table shows at once.
    DetailFamilyListController::setFadeInDuration(0);
    rig.tab->show(DisplayConfig{});
    EXPECT_FALSE(isFading(rig.tab->contentView()));
    EXPECT_EQ(rig.tab->contentView()->graphicsEffect(), nullptr);
}

} // namespace
