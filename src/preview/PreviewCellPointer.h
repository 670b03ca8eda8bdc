#pragma once
// The pointer behaviour of a preview cell: which part of the cell the
// pointer is over, and what a click, a right click, a held press, a drag
// and a force click become. The cell never acts on a font itself: it
// resolves the gesture and tells its owner (the delegate). Ctrl stands for
// Command, so only the right button gives a right click. Coordinates are
// points: cell points for the hover, any fixed frame (the screen) for the
// drag distance.
// Main thread only.

#include "foundation/Geometry.h"
#include "preview/PreviewCellChrome.h"
#include "ui/drag/DragStarter.h"
#include "ui/base/HoverState.h"

#include <functional>
#include <memory>

namespace glyphora {

class PreviewCellDelegate {
public:
    virtual ~PreviewCellDelegate() = default;
    // A press released over the cell's sample (not a control part).
    virtual void previewCellClicked(bool /*shift*/) {}
    virtual void previewCellRightClicked() {}
    virtual void previewCellActionClicked() {}
    virtual void previewCellActivationClicked() {}
    virtual void previewCellActivationShiftClicked() {}
    virtual void previewCellQuickLook() {}
    // A press held for the long-press delay, or a drag from a control part;
    // true when the owner handled it (no click or drag follows).
    virtual bool previewCellLongPressed(bool /*onAction*/, bool /*onActivation*/) { return false; }
    virtual void previewCellDragStarted(Point /*windowPoint*/) {}
};

class PreviewCellPointer {
public:
    using Part = PreviewCellChrome::HoverPart;
    // More than 5 points of movement make a drag.
    static constexpr double dragThresholdSquared = 25;

    // Runs `check` after `seconds` on the main queue.
    using Scheduler = std::function<void(double seconds, std::function<void()> check)>;

    PreviewCellPointer(Scheduler scheduler, std::function<void()> refresh);

    void setDelegate(PreviewCellDelegate* delegate) { delegate_ = delegate; }
    // An invalid cell (its slot went to another font) ignores presses.
    void setValid(bool valid) { valid_ = valid; }
    bool isValid() const { return valid_; }
    void setGeometry(double width, double height, bool isRTL);
    // The modifier that turns the whole cell into the action part; none for no key.
    void setActionTriggerKey(HoverState::Modifier key) { triggerKey_ = key; }
    void setLongPressDelay(double seconds) { longPressDelay_ = seconds; }

    // The part under a point for a hover state.
    Part hoverPart(Point point, const HoverState& state) const;
    // The quick-action corner: the trailing bottom corner of the cell.
    static bool actionAreaContains(Point point, double width, double height, bool isRTL);

    void hoverStateChanged(const HoverState& state, Point pointInCell);
    void hoverMoved(const HoverState& state, Point pointInCell);

    // The window was activated by this press: it neither clicks nor selects.
    void mouseDown(Point windowPoint, bool firstMouse);
    void rightMouseDown();
    void mouseDragged(Point windowPoint);
    // `insideCell`: the release point lies in the cell.
    void mouseUp(bool shift, bool insideCell);
    void forceClick();

    Part hover() const { return hover_; }
    bool isMouseDown() const { return mouseDown_; }
    bool stickyActivation() const { return sticky_; }
    void setStickyActivation(bool sticky) { sticky_ = sticky; }
    bool hasDragStarter() const { return dragStarter_ != nullptr; }

private:
    void dragStarted(Point windowPoint);

    Scheduler scheduler_;
    std::function<void()> refresh_;
    PreviewCellDelegate* delegate_ = nullptr;
    bool valid_ = true;
    double width_ = 0;
    double height_ = 0;
    bool rtl_ = false;
    HoverState::Modifier triggerKey_ = HoverState::Modifier::none;
    double longPressDelay_ = 0.5;

    Part hover_ = Part::none;
    bool mouseDown_ = false;
    bool sticky_ = false;
    bool didForceTouch_ = false;
    Part pressPart_ = Part::none;
    std::shared_ptr<DragStarter> dragStarter_;
    // Lets scheduled checks and drag handlers find out the pointer is gone.
    std::shared_ptr<PreviewCellPointer*> self_;
};

// The plainer gestures of a cell of the character grid: a click, a right
// click and a drag, without hover, long press or first-mouse bookkeeping.
class DraggableCellPointer {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void draggableCellClicked() {}
        virtual void draggableCellRightClicked() {}
        virtual void draggableCellDragStarted(Point /*windowPoint*/) {}
    };

    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    void setValid(bool valid) { valid_ = valid; }
    void mouseDown(Point windowPoint);
    void rightMouseDown();
    void mouseDragged(Point windowPoint);
    // Wherever the release happens, a press that did not drag is a click.
    void mouseUp();
    // A reused cell forgets the press of its earlier font.
    void prepareForReuse() { dragStarter_.reset(); }
    bool hasDragStarter() const { return dragStarter_ != nullptr; }

private:
    Delegate* delegate_ = nullptr;
    bool valid_ = true;
    std::shared_ptr<DragStarter> dragStarter_;
};

} // namespace glyphora
