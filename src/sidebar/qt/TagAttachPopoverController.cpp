#include "sidebar/qt/TagAttachPopoverController.h"

#include "sidebar/qt/TagAttachController.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/controls/qt/TextField.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>

#include <utility>

namespace glyphora {

namespace {

Rect attachRectOf(const QRect& r) { return Rect{{double(r.x()), double(r.y())}, {double(r.width()), double(r.height())}}; }

QRect attachQRectOf(const Rect& r)
{
    return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toAlignedRect();
}

} // namespace

TagAttachPopoverController::TagAttachPopoverController() = default;

TagAttachPopoverController::~TagAttachPopoverController()
{
    // Closed by program without a word: whoever holds the handlers' targets
    // may be going away too. The opener ends an edit with close() first.
    if (frame_)
        frame_->removeEventFilter(this);
}

TagAttachController* TagAttachPopoverController::controller()
{
    // Made once, with the popover: after the popover has closed the editor
    // is gone for good.
    if (!popover_) {
        auto* editor = new TagAttachController;
        editor->onComplete = [self = QPointer<TagAttachPopoverController>(this)](const TagSet& changes) {
            if (self)
                self->finish(changes, true);
        };
        controller_ = editor;
        popover_ = std::make_unique<PopoverController>(editor);
        popover_->onDismiss = [self = QPointer<TagAttachPopoverController>(this)] {
            if (self)
                self->finish(self->controller_ ? self->controller_->state().changes() : TagSet{}, false);
        };
        frame_ = popover_->popover();
        if (frame_)
            frame_->installEventFilter(this);
    }
    return controller_;
}

PopoverController& TagAttachPopoverController::popover()
{
    controller();
    return *popover_;
}

QWidget* TagAttachPopoverController::frame() const { return popover_ ? popover_->popover() : nullptr; }

QRect TagAttachPopoverController::visibleRect(QWidget& view)
{
    const QRect visible = view.visibleRegion().boundingRect();
    for (QWidget* widget = &view; widget; widget = widget->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
        if (!area || area->viewport() != widget)
            continue;
        const QMargins margins = widget->contentsMargins();
        const Rect content = popoverplacement::contentArea(
            attachRectOf(widget->rect()),
            EdgeInsets{double(margins.top()), double(margins.left()), double(margins.bottom()), double(margins.right())},
            true);
        const QRect inView(view.mapFrom(widget, QPoint(int(content.origin.x), int(content.origin.y))),
                           QSize(int(content.size.width), int(content.size.height)));
        return attachQRectOf(popoverplacement::intersection(attachRectOf(inView), attachRectOf(visible)));
    }
    return visible;
}

void TagAttachPopoverController::show(const QRect& rect, QWidget& view, PopoverEdge edge)
{
    TagAttachController* editor = controller();
    if (!editor || isShowing_ || finished_)
        return;
    anchorRect_ = attachQRectOf(popoverplacement::visibleAnchor(attachRectOf(rect), attachRectOf(visibleRect(view))));
    editor->updateColors();
    isShowing_ = true;
    if (!popover().show(view, anchorRect_, edge)) {
        isShowing_ = false;
        finish({}, false);
        return;
    }
    positioningRect_ = rect;
    editor->updateSuggestions();
    editor->inputField().setFocus(Qt::PopupFocusReason);
}

void TagAttachPopoverController::close()
{
    if (isShowing_)
        finish({}, true);
}

void TagAttachPopoverController::finish(const TagSet& changes, bool closePopover)
{
    if (finished_)
        return;
    finished_ = true;
    if (closePopover && popover_)
        popover_->close();
    isShowing_ = false;
    // A handler may start the next request, which closes this object.
    const auto handlers = completionHandlers;
    for (const auto& handler : handlers)
        if (handler)
            handler(changes);
}

bool TagAttachPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    // Closed in some other way (another popover took its place): the edit
    // ends without changes.
    if (event->type() == QEvent::Hide && watched == frame_) {
        isShowing_ = false;
        finish({}, false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
