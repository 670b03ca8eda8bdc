#pragma once
// What the overview coordinator asks of the controller that shows its fonts:
// the grid overview or the list overview. The coordinator hands every state
// of its loader on through this interface unchanged, reads the scroll
// position before it changes the source, and reads the shown cells, their
// size and the display configuration when it opens a font's detail.
//
// Main thread only: the coordinator calls on the main queue, and every
// container it hands over belongs to the main thread.

#include "foundation/ProgressObservable.h"
#include "foundation/Geometry.h"
#include "library/Container.h"
#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "ui/grid/GridGeometry.h"
#include "storage/ManagedFont.h"

#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace glyphora {

// How a grid or list scrolls after it shows a new container: to a position
// with animation, to a position at once, or not at all (it keeps its place).
// The grid controller reveals with it too.
struct GridReveal {
    enum class Kind { animated, position, instant };

    Kind kind = Kind::instant;
    // The place to show, a stored position or a reveal request; `instant`
    // ignores it and holds the top. (A default GridScrollPos is a reveal
    // request of the first cell, not the stored top.)
    GridScrollPos pos = GridScrollPos::top();

    static GridReveal animated(GridScrollPos pos) { return {Kind::animated, pos}; }
    static GridReveal position(GridScrollPos pos) { return {Kind::position, pos}; }
    static GridReveal instant() { return {}; }
    // The top of the list, animated.
    static GridReveal top() { return animated(GridScrollPos::top()); }

    friend bool operator==(const GridReveal&, const GridReveal&) = default;
};

// A preview cell as the coordinator passes it from the overview to a
// detail screen: a cell on screen, or one made apart from the grid for a
// font that is not on screen. The views' cell widget stands behind it.
class OverviewCell {
public:
    virtual ~OverviewCell() = default;
    // The font the cell shows; none while it shows none.
    virtual std::optional<FontItem> fontItem() const = 0;
};

// A preview cell made apart from the grid, for a font that is not on screen.
struct DetachedCellSpec {
    FontItem item;
    std::string title;
    DisplayConfig config;
    Size size;
    // 2 when the font is in the Quick Collection, 0 when not; none when the
    // cells do not show the collection (the primary action is not collecting).
    std::optional<int> collectedState;
};

// What a controller shows in place of fonts while there are none to show:
// the loader is still reading (with the import progress, when an import is
// running), or the source has no fonts.
struct OverviewMessage {
    // A load on its way; an import filling the source, shown in place of its
    // fonts; a source without fonts.
    enum class Kind { loading, importing, empty };

    Kind kind = Kind::loading;
    // The title text; empty for none.
    std::string title;
    // What the title means for the user, under it; none for the title alone.
    // Several take turns.
    std::vector<std::string> messages;
    // A running import's progress, followed while the message shows.
    std::shared_ptr<ProgressObservable> progression;

    friend bool operator==(const OverviewMessage&, const OverviewMessage&) = default;
};

class OverviewControlling {
public:
    virtual ~OverviewControlling() = default;

    // The fonts the user has selected, which quick attach acts on.
    virtual std::vector<ManagedFont> selectedFonts() const { return {}; }

    // The place of the current scroll state.
    virtual GridScrollPos scrollPosition() const = 0;
    // The size of one preview cell.
    virtual Size cellSize() const = 0;
    // The configuration the previews are drawn with.
    virtual DisplayConfig displayConfig() const = 0;
    // The visible cell of the font; none when it is not on screen.
    virtual std::shared_ptr<OverviewCell> cell(const std::string& fontID) const = 0;

    // Shows a new container, scrolled as the reveal says; the shown rows
    // follow the container's own changes from then on.
    virtual void setContainer(std::shared_ptr<Container> container, const GridReveal& reveal) = 0;
    // Shows the message in place of the fonts.
    virtual void showMessage(const OverviewMessage& message) = 0;
    // The font whose detail was shown last, with its stored record: the list
    // shows it in its preview row, the grid ignores it.
    virtual void setMainFont(const std::optional<FontItem>& item, const std::optional<ManagedFont>& font) = 0;
};

} // namespace glyphora
