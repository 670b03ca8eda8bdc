// The overview end to end over a library of fixture fonts: the coordinator
// with the library's loader and the real grid and list controllers. Every
// face in the grid, in one column and in the list; a renamed face changes
// its row alone; Quick Collection and straight back restores the place.

#include "window/OverviewCoordinator.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewViewFactory.h"

#include "preview/qt/PreviewGridCell.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"
#include "library/NameFilter.h"
#include "storage/Database.h"
#include "ui/grid/qt/GridView.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// The main window's route area as far as the overview needs it: it shows
// the bottom route's view.
struct OverviewHost final : OverviewRouting {
    QWidget window;
    int notified = 0;

    OverviewHost()
    {
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(520, 260);
    }
    void show(const std::shared_ptr<OverviewControlling>& controller)
    {
        auto& content = dynamic_cast<OverviewContent&>(*controller);
        while (auto* item = window.layout()->takeAt(0)) {
            if (item->widget())
                item->widget()->setParent(nullptr);
            delete item;
        }
        window.layout()->addWidget(&content.view());
        window.show();
    }
    void notifyDelegate() override { ++notified; }
    void replaceRoot(std::shared_ptr<OverviewControlling> controller, std::function<void()> completion) override
    {
        show(controller);
        completion();
    }
};

struct NoDetail final : DetailOpening {
    void openDetail(const Request&) override {}
};

// The font actions the lists reach through the coordinator, recorded.
struct RecordedFontActions final : FontActing {
    struct Call {
        std::vector<std::string> ids;
        bool on = false;
        bool temporarily = false;
    };
    std::vector<Call> calls;
    void setActivation(const std::vector<ManagedFont>& fonts, bool on, bool temporarily) override
    {
        Call call{{}, on, temporarily};
        for (const auto& font : fonts)
            call.ids.push_back(font.id);
        calls.push_back(std::move(call));
    }
};

struct OverviewWorld {
    testing::TemporaryLibrary library;
    std::shared_ptr<RecordedFontActions> actions = std::make_shared<RecordedFontActions>();
    Preferences& prefs = Preferences::shared();
    std::shared_ptr<OverviewHost> host = std::make_shared<OverviewHost>();
    std::shared_ptr<OverviewCoordinator> coordinator;

    OverviewWorld()
    {
        prefs.set(false, Preferences::overviewTable());
        prefs.set(false, Preferences::showList());
        prefs.set(false, Preferences::collapseFamilies());
        prefs.set(false, Preferences::hideMissingGlyphs());
        prefs.set(0, Preferences::cellActionPrimary());
        OverviewCoordinator::Services services{
            host,
            library.storage(),
            nullptr,
            std::make_shared<OverviewViewFactory>(prefs, library.storage()),
            std::make_shared<NoDetail>(),
            OverviewLoader::libraryLoaders(library.storage(), {}),
            &prefs,
            actions};
        coordinator = OverviewCoordinator::make(std::move(services));
        host->show(coordinator->controller());
    }
    ~OverviewWorld()
    {
        host->window.hide();
        coordinator.reset();
    }

    OverviewGridController* grid() const
    {
        return dynamic_cast<OverviewGridController*>(coordinator->controller().get());
    }
    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(coordinator->controller().get());
    }
    // Every visible cell shows its font's sample.
    bool gridDrawn() const
    {
        const auto cells = grid()->gridController().gridView().visibleCells();
        return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](GridCell* cell) {
            auto* preview = dynamic_cast<PreviewGridCell*>(cell);
            return preview && preview->fontItem() && preview->image();
        });
    }
    std::size_t gridCount() const
    {
        auto* g = grid();
        return g && g->gridController().container() ? g->gridController().container()->count() : 0;
    }
};

} // namespace

TEST(OverviewEndToEnd, GridColumnAndListShowEveryFaceAndARenameChangesOneRow)
{
    OverviewWorld w;
    const std::size_t faces = w.library.fonts().size();
    w.coordinator->setTags({Tag::all()}, {});
    ASSERT_TRUE(testing::waitUntil([&] { return w.gridCount() == faces; }));
    EXPECT_EQ(w.grid()->gridController().gridView().cellCount(), static_cast<std::int64_t>(faces));
    EXPECT_TRUE(testing::waitUntil([&] { return w.gridDrawn(); }));
    testing::saveShot(w.host->window, "overview-grid");

    Overview::save(Overview::Display::column, w.prefs);
    ASSERT_TRUE(testing::waitUntil(
        [&] { return w.grid()->gridController().gridView().gridLayout() == GridLayoutMode::single; }));
    EXPECT_EQ(w.grid()->gridController().gridView().cols(), 1);
    EXPECT_TRUE(testing::waitUntil([&] { return w.gridDrawn(); }));
    testing::saveShot(w.host->window, "overview-column");

    Overview::save(Overview::Display::list, w.prefs);
    ASSERT_TRUE(w.list());
    ASSERT_TRUE(testing::waitUntil([&] {
        return w.list()->tableModel().rowCount() > 0;
    }));
    FontTableModel& table = w.list()->tableModel();
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    testing::saveShot(w.host->window, "overview-list");

    // The list's own first repaints of its rows end before the rename.
    {
        QSignalSpy settling(&table, &QAbstractItemModel::dataChanged);
        ASSERT_TRUE(testing::waitUntil([&] {
            const auto before = settling.count();
            QTest::qWait(150);
            return settling.count() == before;
        }));
    }
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    const ManagedFont renamed = w.library.fonts().front();
    auto database = w.library.storage()->store()->db();
    database->write([&] {
        database->modify<ManagedFont>(renamed.key, [](ManagedFont& font) { font.displayName = "Renamed Face"; });
    });
    ASSERT_TRUE(testing::waitUntil([&] { return changed.count() > 0; }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(&w.list()->tableModel(), &table);
}

TEST(OverviewEndToEnd, QuickCollectionAndBackRestoresTheGridPosition)
{
    OverviewWorld w;
    w.prefs.set(true, Preferences::showList());
    w.host->window.resize(360, 160);
    const std::size_t faces = w.library.fonts().size();
    w.coordinator->setTags({Tag::all()}, {});
    ASSERT_TRUE(testing::waitUntil([&] { return w.gridCount() == faces; }));
    GridView& grid = w.grid()->gridController().gridView();
    ASSERT_TRUE(testing::waitUntil([&] { return grid.rows() == static_cast<std::int64_t>(faces); }));
    const std::int64_t target = static_cast<std::int64_t>(faces) - 2;
    grid.scroll(GridScrollPos{target, 0.0, std::nullopt}, false);
    ASSERT_TRUE(testing::waitUntil([&] { return grid.scrollPos().cellIndex == target; }));

    // The Quick Collection holds nothing: its empty state, at the top.
    w.coordinator->setTags({Tag::quickCollection()}, {});
    ASSERT_TRUE(testing::waitUntil([&] { return w.gridCount() == 0; }));

    w.coordinator->setTags({Tag::all()}, {});
    ASSERT_TRUE(testing::waitUntil([&] { return w.gridCount() == faces; }));
    EXPECT_TRUE(testing::waitUntil([&] { return grid.scrollPos().cellIndex == target; }))
        << "at " << grid.scrollPos().cellIndex;
    testing::saveShot(w.host->window, "overview-restored");
}

} // namespace glyphora

namespace glyphora {

// The fonts of the families shown, each family's ids sorted, families in row order.
std::vector<std::vector<std::string>> shownFamilies(FontTableModel& table)
{
    std::vector<std::vector<std::string>> shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        std::vector<std::string> ids;
        for (const ManagedFont& font : table.fonts(table.index(row, 0)))
            ids.push_back(font.id);
        std::sort(ids.begin(), ids.end());
        shown.push_back(std::move(ids));
    }
    return shown;
}

std::vector<std::shared_ptr<const FontPredicatable>> familySearch(const std::string& text)
{
    return {std::make_shared<const NameFilter>(*NameFilter::make(text, {SearchOption::family}))};
}

// A search typed into the list changes the shown table's rows in place: the
// same table and view, rows removed and inserted rather than a reset, the
// selected family still selected, the columns and sort arrow as they were;
// a search typed over one still being read shows the later one's fonts.
TEST(OverviewEndToEnd, ASearchChangesTheListsRowsInPlaceAndTheLastSearchWins)
{
    OverviewWorld w;
    w.host->window.resize(720, 360);
    // The columns keep the widths they are given: with the fit on, they
    // follow the list's width, which changes as its scroll bar comes or
    // goes with the rows (on a busy machine, during the search).
    w.prefs.set(false, Preferences::overviewTableFit());
    Overview::save(Overview::Display::list, w.prefs);
    w.coordinator->setTags({Tag::all()}, {});
    ASSERT_TRUE(w.list());
    std::optional<ManagedFont> facts, cff;
    for (const ManagedFont& font : w.library.fonts()) {
        if (font.familyName.find("Facts") != std::string::npos)
            facts = font;
        if (font.familyName.find("CFF") != std::string::npos)
            cff = font;
    }
    ASSERT_TRUE(facts && cff);
    auto everything = [&] {
        std::vector<std::string> ids;
        for (const auto& family : shownFamilies(w.list()->tableModel()))
            ids.insert(ids.end(), family.begin(), family.end());
        return ids.size() == w.library.fonts().size();
    };
    ASSERT_TRUE(testing::waitUntil(everything));
    // The table shown now: a table made anew would leave `table` behind.
    auto shown = [&]() -> FontTableModel& { return w.list()->tableModel(); };
    FontTableModel& table = shown();
    OutlineView* view = w.list()->tableDelegate().outlineView();
    const int families = table.rowCount();
    ASSERT_GE(families, 3);
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);

    const QModelIndex factsRow = table.fontIndex(facts->id).parent();
    ASSERT_TRUE(factsRow.isValid());
    view->selectRows({factsRow});
    QHeaderView* header = view->header();
    const int nameColumn = table.column(FontTableColumn::name);
    // As a person does, in a settled window: the width is set again until
    // it stays.
    ASSERT_TRUE(testing::waitUntil([&] {
        if (header->sectionSize(nameColumn) != 233) {
            header->resizeSection(nameColumn, 233);
            return false;
        }
        QTest::qWait(300);
        return header->sectionSize(nameColumn) == 233;
    }));
    const int sortSection = header->sortIndicatorSection();

    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&table, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    w.coordinator->setFilters(familySearch("Facts"));
    ASSERT_TRUE(testing::waitUntil([&] { return shown().rowCount() == 1; }));
    ASSERT_EQ(&shown(), &table);
    EXPECT_EQ(w.list()->tableDelegate().outlineView(), view);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_GT(removed.count(), 0);
    EXPECT_TRUE(table.fontIndex(facts->id).isValid());
    // The selected family stayed, and so did what the header shows.
    const std::vector<ManagedFont> selected = table.fonts(view->selectedRows());
    EXPECT_TRUE(std::any_of(selected.begin(), selected.end(),
                            [&](const ManagedFont& font) { return font.id == facts->id; }));
    EXPECT_EQ(header->sectionSize(nameColumn), 233);
    EXPECT_EQ(header->sortIndicatorSection(), sortSection);
    testing::saveShot(w.host->window, "overview-list-searched");

    // The search cleared: the other families come back as inserted rows.
    w.coordinator->setFilters({});
    ASSERT_TRUE(testing::waitUntil(everything));
    ASSERT_EQ(&shown(), &table);
    EXPECT_EQ(table.rowCount(), families);
    EXPECT_GT(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(w.list()->tableDelegate().outlineView(), view);
    // Each family that came back spans the columns and shows its faces, as
    // every family did before the search.
    for (int row = 0; row < table.rowCount(); ++row) {
        EXPECT_TRUE(view->isFirstColumnSpanned(row, {})) << row;
        EXPECT_TRUE(view->isExpanded(table.index(row, 0))) << row;
        EXPECT_GT(view->visualRect(table.index(row, 0)).width(), view->columnWidth(0)) << row;
    }
    testing::saveShot(w.host->window, "overview-list-cleared");

    // Two searches typed at once: only the later one's fonts show, then and after.
    w.coordinator->setFilters(familySearch("Facts"));
    w.coordinator->setFilters(familySearch("CFF"));
    const std::vector<std::vector<std::string>> cffOnly{{cff->id}};
    ASSERT_TRUE(testing::waitUntil([&] { return shownFamilies(shown()) == cffOnly; }));
    testing::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(shownFamilies(shown()), cffOnly);
    EXPECT_EQ(&shown(), &table);
}

// The activation badges of the grid's cells and of the table's rows go
// through the coordinator to the one set of font actions, with the row's
// fonts.
TEST(OverviewEndToEnd, GridAndTableBadgesActThroughTheCoordinator)
{
    OverviewWorld w;
    w.prefs.set(true, Preferences::preferTemporaryActivation());
    const std::size_t faces = w.library.fonts().size();
    w.coordinator->setTags({Tag::all()}, {});
    ASSERT_TRUE(testing::waitUntil([&] { return w.gridCount() == faces; }));
    GridView& grid = w.grid()->gridController().gridView();
    ASSERT_TRUE(testing::waitUntil([&] { return !grid.visibleCells().empty(); }));
    GridCell* cell = grid.visibleCells().front();
    const std::string cellFont = w.grid()->gridController().container()->managed(std::size_t(cell->index)).id;
    // What the cell's own badge click reports, to the delegate the grid gave it.
    ASSERT_TRUE(cell->delegate);
    cell->delegate->gridCellActivationClicked(*cell);
    ASSERT_EQ(w.actions->calls.size(), 1u);
    EXPECT_EQ(w.actions->calls[0].ids, std::vector<std::string>{cellFont});
    EXPECT_TRUE(w.actions->calls[0].on);
    EXPECT_TRUE(w.actions->calls[0].temporarily);

    Overview::save(Overview::Display::list, w.prefs);
    ASSERT_TRUE(w.list());
    // Each container the list shows gets its own table.
    ASSERT_TRUE(testing::waitUntil([&] { return w.list()->tableModel().rowCount() > 0; }));
    FontTableModel& table = w.list()->tableModel();
    w.prefs.set(false, Preferences::preferTemporaryActivation());
    const QModelIndex family = table.index(0, 0);
    w.list()->tableDelegate().toggleActivation(family);
    ASSERT_EQ(w.actions->calls.size(), 2u);
    std::vector<std::string> familyFonts;
    for (const auto& font : table.fonts(family))
        familyFonts.push_back(font.id);
    EXPECT_EQ(w.actions->calls[1].ids, familyFonts);
    EXPECT_TRUE(w.actions->calls[1].on);
    EXPECT_FALSE(w.actions->calls[1].temporarily);
    w.prefs.set(false, Preferences::preferTemporaryActivation());
}

} // namespace glyphora
