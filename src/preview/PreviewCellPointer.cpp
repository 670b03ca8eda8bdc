#include "preview/PreviewCellPointer.h"

#include "ui/grid/ActivationIndicatorArea.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

PreviewCellPointer::PreviewCellPointer(Scheduler scheduler, std::function<void()> refresh)
    : scheduler_(std::move(scheduler)), refresh_(std::move(refresh)), self_(std::make_shared<PreviewCellPointer*>(this))
{
}

void PreviewCellPointer::setGeometry(double width, double height, bool isRTL)
{
    width_ = width;
    height_ = height;
    rtl_ = isRTL;
}

bool PreviewCellPointer::actionAreaContains(Point point, double width, double height, bool isRTL)
{
    // The indicator's size: a third of the smaller side, within 45…60 points.
    const double size = std::clamp(std::round(std::min(width, height) / 3), 45.0, 60.0);
    const double dx = isRTL ? point.x : width - point.x;
    const double dy = height - point.y;
    return dx < size - 8 && dy < size - 8 && dx + dy <= size;
}

PreviewCellPointer::Part PreviewCellPointer::hoverPart(Point point, const HoverState& state) const
{
    if (!state.hover)
        return Part::none;
    if (ActivationIndicatorArea::contains(point, width_, rtl_))
        return Part::activation;
    if (actionAreaContains(point, width_, height_, rtl_))
        return Part::action;
    if (triggerKey_ != HoverState::Modifier::none && *state.hover == triggerKey_)
        return Part::action;
    return Part::preview;
}

void PreviewCellPointer::hoverStateChanged(const HoverState& state, Point pointInCell)
{
    if (!state.hover) {
        hover_ = Part::none;
    } else {
        hover_ = hoverPart(pointInCell, state);
        sticky_ = false;
    }
    refresh_();
}

void PreviewCellPointer::hoverMoved(const HoverState& state, Point pointInCell)
{
    if (state.hover && ActivationIndicatorArea::contains(pointInCell, width_, rtl_)) {
        if (hover_ != Part::activation) {
            sticky_ = false;
            hover_ = Part::activation;
            refresh_();
        }
        return;
    }
    const Part part = hoverPart(pointInCell, state);
    if (part == hover_)
        return;
    hover_ = part;
    refresh_();
}

void PreviewCellPointer::mouseDown(Point windowPoint, bool firstMouse)
{
    if (!valid_)
        return;
    // A click that only activated the window never counts as a click.
    mouseDown_ = !firstMouse;
    didForceTouch_ = false;
    sticky_ = false;
    pressPart_ = hover_;
    auto starter = std::make_shared<DragStarter>(windowPoint, dragThresholdSquared,
                                                 [this](Point point) { dragStarted(point); });
    dragStarter_ = starter;
    std::weak_ptr<PreviewCellPointer*> alive = self_;
    std::weak_ptr<DragStarter> pressStarter = starter;
    scheduler_(longPressDelay_, [alive, pressStarter] {
        auto self = alive.lock();
        if (!self)
            return;
        PreviewCellPointer& pointer = **self;
        const auto started = pressStarter.lock();
        // Only while the same press is held, has not moved into a drag
        // and was not a force click.
        if (!pointer.valid_ || !started || started != pointer.dragStarter_ || started->isStarted()
            || pointer.didForceTouch_ || !pointer.delegate_)
            return;
        if (pointer.delegate_->previewCellLongPressed(pointer.hover_ == Part::action,
                                                      pointer.hover_ == Part::activation)) {
            pointer.dragStarter_.reset();
            pointer.mouseDown_ = false;
        }
    });
    refresh_();
}

void PreviewCellPointer::rightMouseDown()
{
    if (!valid_)
        return;
    if (delegate_)
        delegate_->previewCellRightClicked();
}

void PreviewCellPointer::mouseDragged(Point windowPoint)
{
    // The starter stays alive through its handler even if that ends the press.
    if (auto starter = dragStarter_)
        starter->mouseDragged(windowPoint);
}

void PreviewCellPointer::dragStarted(Point windowPoint)
{
    if (!valid_)
        return;
    mouseDown_ = false;
    hover_ = Part::none;
    refresh_();
    if (!delegate_)
        return;
    if (pressPart_ != Part::preview
        && delegate_->previewCellLongPressed(pressPart_ == Part::action, pressPart_ == Part::activation))
        return;
    delegate_->previewCellDragStarted(windowPoint);
}

void PreviewCellPointer::mouseUp(bool shift, bool insideCell)
{
    if (!valid_)
        return;
    if (!mouseDown_) {
        dragStarter_.reset();
        refresh_();
        return;
    }
    mouseDown_ = false;
    sticky_ = true;
    const bool dragged = dragStarter_ && dragStarter_->isStarted();
    if (!dragged && !didForceTouch_ && delegate_) {
        switch (hover_) {
        case Part::none:
        case Part::preview:
            if (insideCell)
                delegate_->previewCellClicked(shift);
            break;
        case Part::activation:
            if (shift)
                delegate_->previewCellActivationShiftClicked();
            else
                delegate_->previewCellActivationClicked();
            break;
        case Part::action:
            delegate_->previewCellActionClicked();
            break;
        }
    }
    dragStarter_.reset();
    refresh_();
}

void PreviewCellPointer::forceClick()
{
    if (didForceTouch_ || !valid_)
        return;
    didForceTouch_ = true;
    if (delegate_)
        delegate_->previewCellQuickLook();
}

void DraggableCellPointer::mouseDown(Point windowPoint)
{
    if (!valid_)
        return;
    dragStarter_ = std::make_shared<DragStarter>(windowPoint, PreviewCellPointer::dragThresholdSquared,
                                                 [this](Point point) {
                                                     if (valid_ && delegate_)
                                                         delegate_->draggableCellDragStarted(point);
                                                 });
}

void DraggableCellPointer::rightMouseDown()
{
    if (!valid_)
        return;
    dragStarter_.reset();
    if (delegate_)
        delegate_->draggableCellRightClicked();
}

void DraggableCellPointer::mouseDragged(Point windowPoint)
{
    if (auto starter = dragStarter_)
        starter->mouseDragged(windowPoint);
}

void DraggableCellPointer::mouseUp()
{
    if (!valid_)
        return;
    const bool dragged = dragStarter_ && dragStarter_->isStarted();
    dragStarter_.reset();
    if (!dragged && delegate_)
        delegate_->draggableCellClicked();
}

} // namespace glyphora
