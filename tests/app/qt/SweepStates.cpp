#include "ScratchPreferences.h"
#include "SweepStates.h"

#include "detail/qt/DetailController.h"
#include "library/Container.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "lists/GridSelection.h"
#include "lists/Overview.h"
#include "navigation/Router.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "lists/qt/OutlineView.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "app/qt/ShellMainWindow.h"
#include "base/defaults/UserDefaults.h"

#include <QItemSelectionModel>

namespace glyphora::testing {

namespace {

using Kind = SweepState::Kind;

const std::shared_ptr<OverviewCoordinator>& overviewOf(AppLibraryWorld& world)
{
    return world.coordinator->overviewCoordinator()->overview;
}

OverviewTableController* sweepList(AppLibraryWorld& world)
{
    return dynamic_cast<OverviewTableController*>(overviewOf(world)->controller().get());
}

bool closeDetail(AppLibraryWorld& world)
{
    const auto& router = world.coordinator->router();
    if (router->stack().size() > 1)
        router->pop(Router::Predicate(), false);
    return processEventsUntil([&] { return router->stack().size() == 1; }, 5000);
}

bool showSidebar(AppLibraryWorld& world, bool shown)
{
    SplitViewController& split = world.factory->mainWindow()->splitViewController();
    if (split.view().isCollapsed() == shown)
        split.toggleSidebar();
    return processEventsUntil([&] { return split.view().isCollapsed() != shown; }, 5000);
}

std::size_t selectedCount(GridController& grid)
{
    const auto& shown = grid.container();
    std::size_t count = 0;
    for (std::size_t row = 0; shown && row < shown->count(); ++row)
        count += grid.selection().isSelected(row) ? 1 : 0;
    return count;
}

// Clicks the grid's cells as a person would: the first alone, then the
// others with Shift.
bool selectCells(GridController& grid, std::size_t count)
{
    std::vector<GridCell*> shown = grid.gridView().visibleCells();
    std::sort(shown.begin(), shown.end(), [](GridCell* a, GridCell* b) { return a->index < b->index; });
    if (shown.size() < count)
        return false;
    if (count == 0) {
        grid.gridView().visibleCells().front()->delegate->gridBackgroundClicked();
        return selectedCount(grid) == 0;
    }
    // As the cells report clicks to the grid.
    shown.front()->delegate->gridCellClicked(*shown.front(), Qt::NoModifier);
    if (count > 1)
        shown[count - 1]->delegate->gridCellClicked(*shown[count - 1], Qt::ShiftModifier);
    return selectedCount(grid) == count;
}

} // namespace

const std::vector<std::string>& sweepFonts()
{
    static const std::vector<std::string> fonts{
        "GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-LightItalic.ttf", "GlyphoraTestFacts-Condensed.ttf",
        "GlyphoraTestCFF-Regular.otf",      "GlyphoraTest.ttc",                  "GlyphoraTestVariable.ttf"};
    return fonts;
}

std::vector<SweepState> allSweepStates()
{
    std::vector<SweepState> states{{Kind::nothingSelected}, {Kind::oneFont},       {Kind::severalFonts},
                                   {Kind::groupedFamily},   {Kind::sidebarHidden}, {Kind::listOneFont}};
    for (DetailTab tab : {DetailTab::familyPreview, DetailTab::familyList, DetailTab::characters, DetailTab::text,
                          DetailTab::features, DetailTab::variations, DetailTab::info})
        states.push_back({Kind::detail, tab});
    return states;
}

std::string sweepStateName(const SweepState& state)
{
    switch (state.kind) {
    case Kind::nothingSelected: return "NothingSelected";
    case Kind::oneFont: return "OneFont";
    case Kind::severalFonts: return "SeveralFonts";
    case Kind::groupedFamily: return "GroupedFamily";
    case Kind::sidebarHidden: return "SidebarHidden";
    case Kind::listOneFont: return "ListOneFont";
    case Kind::detail: break;
    }
    static const char* const tabs[] = {"FamilyPreview", "FamilyList", "Characters", "Text",
                                       "Features",      "Variations", "Info"};
    return std::string("Detail") + tabs[static_cast<int>(state.tab)];
}

std::unique_ptr<AppLibraryWorld> makeSweepWorld(const SweepState& state)
{
    resetSharedPreferences();
    return std::make_unique<AppLibraryWorld>(sweepFonts(), nullptr, [state] {
        Preferences& prefs = Preferences::shared();
        prefs.set(state.kind == Kind::groupedFamily, Preferences::collapseFamilies());
        Overview::save(state.kind == Kind::listOneFont ? Overview::Display::list : Overview::Display::grid, prefs);
    });
}

GridController* sweepGrid(AppLibraryWorld& world)
{
    GridController* grid = nullptr;
    processEventsUntil(
        [&] {
            auto* overview = dynamic_cast<OverviewGridController*>(overviewOf(world)->controller().get());
            grid = overview ? &overview->gridController() : nullptr;
            if (!grid || grid->gridView().visibleCells().empty())
                return false;
            // Every shown cell knows its font.
            for (GridCell* cell : grid->gridView().visibleCells()) {
                auto* preview = dynamic_cast<PreviewGridCell*>(cell);
                if (!preview || !preview->fontItem())
                    return false;
            }
            return true;
        },
        10000);
    return grid;
}

DetailController* sweepDetail(AppLibraryWorld& world)
{
    const auto& router = world.coordinator->router();
    return router->stack().size() > 1 ? dynamic_cast<DetailController*>(router->top().get()) : nullptr;
}

bool enterSweepState(AppLibraryWorld& world, const SweepState& state)
{
    restoreMainWindow(world);
    // The library's fonts, all of them, in the state's display: an item
    // before may have chosen another source, display or grouping.
    Preferences& prefs = Preferences::shared();
    const bool grouped = state.kind == Kind::groupedFamily;
    if (prefs.boolValue(Preferences::collapseFamilies()) != grouped)
        prefs.set(grouped, Preferences::collapseFamilies());
    const Overview::Display display = state.kind == Kind::listOneFont ? Overview::Display::list
                                                                        : Overview::Display::grid;
    if (Overview::display(prefs) != display)
        Overview::save(display, prefs);
    if (!showSidebar(world, true))
        return false;
    if (overviewOf(world)->source().tags != std::vector<Tag>{Tag::all()}) {
        closeDetail(world);
        world.click(Tag::all());
        if (!processEventsUntil([&] { return overviewOf(world)->source().tags == std::vector<Tag>{Tag::all()}; },
                                5000))
            return false;
    }
    if (!showSidebar(world, state.kind != Kind::sidebarHidden))
        return false;
    if (state.kind == Kind::detail) {
        if (DetailController* pane = sweepDetail(world)) {
            pane->showContent(state.tab);
            return true;
        }
        GridController* grid = sweepGrid(world);
        if (!grid || !grid->container() || grid->container()->count() == 0)
            return false;
        world.coordinator->overviewCoordinator()->overview->showDetail(grid->container()->managed(0).id, state.tab);
        return processEventsUntil([&] { return sweepDetail(world) != nullptr; }, 10000);
    }
    if (!closeDetail(world))
        return false;
    if (state.kind == Kind::listOneFont) {
        OverviewTableController* list = nullptr;
        if (!processEventsUntil([&] { return (list = sweepList(world)) && list->tableModel().rowCount() > 0; },
                                10000))
            return false;
        OutlineView* view = list->tableDelegate().outlineView();
        view->selectionModel()->select(list->tableModel().index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    GridController* grid = sweepGrid(world);
    if (!grid)
        return false;
    switch (state.kind) {
    case Kind::nothingSelected:
    case Kind::sidebarHidden: return selectCells(*grid, 0);
    case Kind::oneFont: return selectCells(*grid, 1);
    case Kind::severalFonts: return selectCells(*grid, 3);
    case Kind::groupedFamily: {
        // The family of three faces stands in one cell.
        const auto& shown = grid->container();
        for (GridCell* cell : grid->gridView().visibleCells()) {
            if (shown->managedList(static_cast<std::size_t>(cell->index)).size() == 3) {
                cell->delegate->gridCellClicked(*cell, Qt::NoModifier);
                return selectedCount(*grid) == 1;
            }
        }
        return false;
    }
    default: return false;
    }
}

void restoreMainWindow(AppLibraryWorld& world)
{
    MainWindow& window = world.window();
    if (!window.isVisible() || window.isMinimized() || window.isFullScreen()) {
        world.coordinator->showMainWindow();
        window.showNormal();
    }
    window.raise();
    window.activateWindow();
    processEventsUntil([&] { return window.isVisible(); }, 3000);
}

} // namespace glyphora::testing
