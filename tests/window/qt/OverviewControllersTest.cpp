// The grid and list overview controllers over a library of fixture fonts,
// driven as the coordinator and the toolbar drive them, with a recording
// coordinator.

#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"

#include "library/FontSet.h"
#include "preview/qt/PreviewGridCell.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "ui/grid/qt/GridView.h"
#include "window/ToolsController.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewTableView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

struct RecordingOverview final : OverviewDelegate {
    std::vector<std::string> calls;
    std::shared_ptr<FontCollecting> quick = std::make_shared<FontSet>();

    std::string title() const override { return "#Serif"; }
    void showDetail(const std::string& fontID, std::optional<DetailTab> tab) override
    {
        calls.push_back("detail " + fontID + (tab ? " tab" : ""));
    }
    void loadSource(const GridReveal& reveal) override
    {
        calls.push_back(reveal == GridReveal::position(GridScrollPos::top()) ? "load top" : "load");
    }
    void mainFontChanged(const ManagedFont& font) override { calls.push_back("main " + font.id); }
    std::optional<std::size_t> mainFontIndex() const override { return std::nullopt; }
    void showDetail(const std::string& fontID) override { showDetail(fontID, std::nullopt); }
    void showDetail(const FontItem& item, std::shared_ptr<OverviewCell>) override { showDetail(item.id()); }
    void showFamily(const FontItem& item, std::shared_ptr<OverviewCell>) override { showDetail(item.id()); }
    bool isSortedByName() const override { return true; }
    std::shared_ptr<FontCollecting> quickCollection() override { return quick; }
};

struct ControllersWorld {
    testing::TemporaryLibrary library;
    Preferences& prefs = Preferences::shared();
    RecordingOverview coordinator;

    ControllersWorld()
    {
        prefs.set(false, Preferences::showList());
        prefs.set(false, Preferences::hideMissingGlyphs());
        prefs.set(Preferences::Data{}, Preferences::overviewTableColumns());
        prefs.set(0, Preferences::cellActionPrimary());
    }
    std::shared_ptr<Container> allFonts() { return library.storage()->makeContainer(Tag::all(), true); }
};

bool controllersGridFilled(OverviewGridController& grid)
{
    const auto cells = grid.gridController().gridView().visibleCells();
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
        auto* preview = dynamic_cast<PreviewGridCell*>(cell);
        return preview && preview->fontItem();
    });
}

} // namespace

TEST(OverviewGridController, CellsDetailLayoutAndMissingGlyphReloads)
{
    ControllersWorld w;
    OverviewGridController grid(w.coordinator, w.prefs, w.coordinator.quick);
    EXPECT_EQ(grid.title(), "#Serif");
    grid.view().resize(520, 300);
    grid.view().show();
    auto fonts = w.allFonts();
    grid.setContainer(fonts, GridReveal::instant());
    ASSERT_TRUE(testing::waitUntil([&] { return controllersGridFilled(grid); }));

    const std::string second = fonts->managed(1).id;
    auto cell = grid.cell(second);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->fontItem()->id(), second);
    EXPECT_FALSE(grid.cell("not-shown"));
    EXPECT_GT(grid.cellSize().width, 0);

    grid.showDetail(1, DetailTab::info);
    grid.showDetail(99, std::nullopt);
    EXPECT_EQ(w.coordinator.calls, std::vector<std::string>{"detail " + second + " tab"});

    w.prefs.set(true, Preferences::showList());
    ASSERT_TRUE(testing::waitUntil(
        [&] { return grid.gridController().gridView().gridLayout() == GridLayoutMode::single; }));
    w.prefs.set(false, Preferences::showList());
    ASSERT_TRUE(
        testing::waitUntil([&] { return grid.gridController().gridView().gridLayout() == GridLayoutMode::fill; }));

    // The toolbar's changes: a new text reloads while fonts that cannot draw
    // it are hidden; a new size never does.
    ToolsController tools(w.prefs);
    tools.refreshForDelegate(&grid);
    w.coordinator.calls.clear();
    tools.setContent(DisplayContent::text("Abc"));
    tools.setPointSize(60);
    EXPECT_TRUE(w.coordinator.calls.empty());
    EXPECT_EQ(grid.displayConfig().pointSize, 60);
    w.prefs.set(true, Preferences::hideMissingGlyphs());
    tools.setPointSize(72);
    tools.setContent(DisplayContent::text("Xyz"));
    EXPECT_EQ(w.coordinator.calls, std::vector<std::string>{"load top"});
    testing::saveShot(grid.view(), "overview-grid-controller");

    // No fonts: none stay under the message.
    grid.showMessage({OverviewMessage::Kind::empty, "No Fonts"});
    EXPECT_EQ(grid.gridController().container()->count(), 0u);
    testing::saveShot(grid.view(), "overview-grid-empty");
}

TEST(OverviewTableController, ColumnsMainFontAndScrollPlace)
{
    ControllersWorld w;
    OverviewTableController list(w.coordinator, w.prefs, w.library.storage());
    list.view().resize(640, 400);
    list.view().show();
    list.setContainer(w.allFonts(), GridReveal::instant());
    FontTableModel& table = list.tableModel();
    ASSERT_GT(table.rowCount(), 0);

    // The columns hidden by default are not shown.
    QHeaderView* header = list.tableDelegate().outlineView()->header();
    for (FontTableColumn hidden : OverviewTableController::defaultHiddenColumns())
        EXPECT_TRUE(header->isSectionHidden(table.column(hidden))) << rawValue(hidden);
    EXPECT_FALSE(header->isSectionHidden(table.column(FontTableColumn::name)));

    // A resized column is stored once the resizing rests. (With the fit on,
    // the list's width settling on screen would share itself out anew.)
    w.prefs.set(false, Preferences::overviewTableFit());
    header->resizeSection(table.column(FontTableColumn::name), 260);
    auto stored = [&] {
        for (const auto& column : list.columnStorage().tableColumns())
            if (column.kind == FontTableColumn::name)
                return column.width == 260;
        return false;
    };
    EXPECT_TRUE(testing::waitUntil(stored));
    // The next list shows the stored width.
    list.setContainer(w.allFonts(), GridReveal::instant());
    EXPECT_EQ(list.tableDelegate().outlineView()->header()->sectionSize(
                  list.tableModel().column(FontTableColumn::name)),
              260);

    // Moving to a row makes its font the main font.
    FontTableModel& current = list.tableModel();
    const QModelIndex family = current.index(0, 0);
    const QModelIndex row = current.hasChildren(family) ? current.index(0, 0, family) : family;
    list.tableDelegate().outlineView()->setCurrentIndex(row);
    ASSERT_FALSE(w.coordinator.calls.empty());
    const std::string mainID = w.coordinator.calls.back().substr(5);
    EXPECT_EQ(w.coordinator.calls.back().rfind("main ", 0), 0u);

    const auto item = w.library.storage()->makeResultsContainer(mainID)->firstItem();
    ASSERT_TRUE(item);
    list.setMainFont(item, w.library.storage()->fontRepo()->font(mainID));
    EXPECT_EQ(list.tableView().preview().fontItem()->id(), mainID);
    EXPECT_TRUE(list.cell(mainID));
    EXPECT_FALSE(list.cell("another"));
    testing::saveShot(list.view(), "overview-list-controller");

    // The place is an offset that a position reveal restores.
    list.view().resize(640, 200);
    auto* bar = list.tableDelegate().outlineView()->verticalScrollBar();
    ASSERT_TRUE(testing::waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    const GridScrollPos place = list.scrollPosition();
    EXPECT_EQ(place.offset, double(bar->maximum()));
    list.setContainer(w.allFonts(), GridReveal::position(place));
    EXPECT_EQ(list.scrollPosition(), place);
}

} // namespace glyphora
