#pragma once
// The overview as a grid of preview cells: a GridController over the
// coordinator's container, laid out to fill the width, or as one column
// while "showList" is on (a change re-lays the grid and scrolls to the top).
// The coordinator's presentations arrive through OverviewControlling; the
// toolbar's through ToolsDelegate. Main thread only.

#include "fileops/MenuFonts.h"
#include "library/FontCollecting.h"
#include "window/qt/OverviewContent.h"

#include <memory>

namespace glyphora {

class GridController;
class TyperKeyFilter;

class OverviewGridController final : public OverviewContent {
public:
    // Starts with an empty container. `qc` is the Quick Collection, the
    // grid's selection in collection mode; `prefs` outlives the controller.
    OverviewGridController(OverviewDelegate& delegate, Preferences& prefs, std::shared_ptr<FontCollecting> qc);
    ~OverviewGridController() override;

    GridController& gridController() const { return *gridController_; }
    // Opens the detail of the font at a grid index on the tab (none: the detail's own choice).
    void showDetail(std::int64_t index, std::optional<DetailTab> tab);

    // --- OverviewControlling
    GridScrollPos scrollPosition() const override;
    Size cellSize() const override;
    std::shared_ptr<OverviewCell> cell(const std::string& fontID) const override;
    void setContainer(std::shared_ptr<Container> container, const GridReveal& reveal) override;
    void setMainFont(const std::optional<FontItem>&, const std::optional<ManagedFont>&) override {}

    // The fonts quick attach and the menus act on: the selected ones.
    std::vector<ManagedFont> selectedFonts() const override;

private:
    // The fonts a right click on the cell concerns: the selection when the
    // cell is selected, else its font; clickedID names the cell's font.
    MenuFonts menuFonts(std::int64_t index, std::optional<std::string>& clickedID) const;
    void showContextMenu(std::int64_t index, QPoint globalPosition);
    void displayConfigChanged(const DisplayConfig& config) override;
    void clearFonts() override;
    void themeChanged() override;
    void applyLayout();

    std::unique_ptr<GridController> gridController_;
    // Type-to-select on the grid; goes before the grid.
    std::unique_ptr<TyperKeyFilter> typer_;
    SimpleNotifier<Void>::SubscriptionPtr layoutSub_;
};

} // namespace glyphora
