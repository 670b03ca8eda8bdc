#pragma once
// The states from which the program sweeps start: the program over a small
// library whose fonts include a family of three faces, shown in the grid
// (grouped by family for the family state), with a selection, the detail
// pane on one tab or the sidebar hidden.

#include "AppLibraryWorld.h"
#include "lists/FontListDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class GridController;
class DetailController;

namespace testing {

struct SweepState {
    enum class Kind { nothingSelected, oneFont, severalFonts, groupedFamily, detail, sidebarHidden, listOneFont };
    Kind kind = Kind::nothingSelected;
    DetailTab tab = DetailTab::info;
};

std::vector<SweepState> allSweepStates();
std::string sweepStateName(const SweepState& state);
// The fixture fonts of the sweeps.
const std::vector<std::string>& sweepFonts();

// The program started over a new library, in the display the state needs,
// with the preferences of a first start.
std::unique_ptr<AppLibraryWorld> makeSweepWorld(const SweepState& state);
// Brings the program into the state (again); false when it cannot.
bool enterSweepState(AppLibraryWorld& world, const SweepState& state);
// The main window shown, in front and of its normal size again.
void restoreMainWindow(AppLibraryWorld& world);

// The font grid of the overview, once it shows cells; null when the overview
// shows no grid.
GridController* sweepGrid(AppLibraryWorld& world);
// The detail pane on top of the navigation stack, or null.
DetailController* sweepDetail(AppLibraryWorld& world);

} // namespace testing
} // namespace glyphora
