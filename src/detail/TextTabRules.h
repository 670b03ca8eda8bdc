#pragma once
// The rules of the Text tab that need no widgets: the width lock, which
// blocks a command acts on and when it is enabled, the drag that changes size
// and line height, and the targets of keyboard scrolling and block selection.

#include "foundation/Geometry.h"
#include "preview/TextBlockInfoDisplay.h"
#include "ui/gestures/EventGesture.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace glyphora {

namespace TextTabRules {

// The width value that stands for no maximum.
inline constexpr int kUnlockedWidth = 99999;
// What the width lock stores when toggled: no maximum when one is in force,
// else the list's width now, truncated.
int toggledMaxWidth(int currentMaxWidth, double listWidth);

enum class BlockCommand { edit, addNew, duplicate, cut, copy, paste, remove };

struct MenuContext {
    // The item carries a block (the block menu of one block).
    bool hasTarget = false;
    // The item hangs in a menu of the menu bar.
    bool inMainMenu = false;
    // None: the tab has no block selection (the detail pane).
    std::optional<std::size_t> selectionCount;
    bool pasteboardHasBlocks = false;
};
bool isEnabled(BlockCommand command, const MenuContext& context);

// The blocks a command acts on. `target`: the block the item carries, as its
// index in the model (none: not found in the model); `hasTarget` false for
// background and menu-bar items. A selected target acts on the whole
// selection.
std::set<std::size_t> targetIndices(bool hasTarget, std::optional<std::size_t> target,
                                    const std::optional<std::set<std::size_t>>& selection, std::size_t blockCount);

// The size and line-height drag on the tab's background. Positions grow
// downwards (view coordinates): moving right enlarges the size, moving down
// raises the line height, 500 points per 1.0. Whichever axis first passes 10
// points wins the drag (the size axis when both pass at once); movement
// before that does not count.
class MagnifyDrag {
public:
    static constexpr double kMultiplier = 0.002;
    static constexpr double kActivation = 0.02;

    struct Range {
        double value;
        double minimum;
        double maximum;
    };

    MagnifyDrag(Point start, Range size, Range lineHeight);

    struct Step {
        std::optional<double> size;
        std::optional<double> lineHeight;
        // The badges to show when the step decided the axis.
        std::optional<TextBlockInfoDisplay> show;
    };
    Step drag(Point point);

    bool hasSizeGesture() const { return horizontal_ != nullptr; }
    bool hasLineHeightGesture() const { return vertical_ != nullptr; }
    bool isActive() const;

private:
    using Gesture = EventGesture<Point>;
    std::unique_ptr<Gesture> horizontal_;
    std::unique_ptr<Gesture> vertical_;
    Range size_;
    Range lineHeight_;
};

// The new factor of a pinch step: linear for the line height (step 0.3),
// logarithmic for the size (factor 0.4), within the range.
double pinchedLineHeight(double raw, double magnification, double minimum, double maximum);
double pinchedSize(double raw, double magnification, double minimum, double maximum);

// Keyboard page moves: the top of the first block below the visible top, or
// of the last block above it; none when there is none.
std::optional<double> pageDownTarget(const std::vector<double>& blockTops, double visibleTop);
std::optional<double> pageUpTarget(const std::vector<double>& blockTops, double visibleTop);

// The block that selecting the next or previous one reaches: only blocks with
// text count. `toEnd` jumps to the last (or first) block with text.
std::optional<std::size_t> nextBlock(const std::vector<bool>& hasText, std::optional<std::size_t> last, bool toEnd);
std::optional<std::size_t> previousBlock(const std::vector<bool>& hasText, std::optional<std::size_t> last,
                                         bool toEnd);

// Long layouts: only the blocks near the visible part of the column get views
// (a layout of a million blocks must not make a million widgets); up to
// kEagerBlocks blocks, every block has its view.
inline constexpr std::size_t kEagerBlocks = 64;
// The most block views a long layout holds at once.
inline constexpr std::size_t kMaxBuiltBlocks = 96;
// The height a block without a view stands in for until views were measured.
inline constexpr double kEstimatedBlockHeight = 120;

// The column of a long layout: the blocks from `first` on have views of the
// given `heights`; every other block stands in for `estimated` (its space is
// kept by spacers above and below the views).
struct BlockColumn {
    std::size_t count = 0;
    double estimated = kEstimatedBlockHeight;
    std::size_t first = 0;
    std::vector<double> heights;

    // The top of block `index` (count: the column's end), from the column's top.
    double top(std::size_t index) const;
    // The block at `y` (clamped to the column); none in an empty column.
    std::optional<std::size_t> blockAt(double y) const;
};
// The blocks to give views to for the column's part from `top` to `bottom`:
// [first, end), at most kMaxBuiltBlocks from the first one in that part.
std::pair<std::size_t, std::size_t> blockWindow(const BlockColumn& column, double top, double bottom);

} // namespace TextTabRules

} // namespace glyphora
