#include "ui/drag/qt/DragSinkView.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace glyphora {

DragSinkView::DragSinkView(QWidget* parent)
    : ContainerView(parent),
      highlightColor(toQColor(Theme::current().SinkHighlight)),
      dragSourceOf([](const QDropEvent& event) { return event.source(); })
{
    setAcceptDrops(true);
}

bool DragSinkView::mayDrop(const QDropEvent& event) const
{
    if (!event.mimeData() || !event.mimeData()->hasFormat(fontItemMimeType()))
        return false;
    const QObject* source = dragSourceOf ? dragSourceOf(event) : nullptr;
    return source && allowsInternalDrop(source);
}

void DragSinkView::setHighlighted(bool highlighted)
{
    if (highlighted == isDropping_)
        return;
    isDropping_ = highlighted;
    setColor(highlighted ? std::optional<QColor>(highlightColor) : std::nullopt);
}

void DragSinkView::offer(QDropEvent& event, DragOperation operation)
{
    offered_ = operation;
    if (operation == DragOperations::none) {
        event.ignore();
        return;
    }
    // Qt has no delete operation: a removal is offered as a move.
    event.setDropAction(operation == DragOperations::deleteOperation ? Qt::MoveAction : Qt::CopyAction);
    event.accept();
}

void DragSinkView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!mayDrop(*event)) {
        offer(*event, DragOperations::none);
        return;
    }
    setHighlighted(true);
    if (onDragEnter)
        onDragEnter();
    offer(*event, enteredOperation(DragOperations::copy));
}

void DragSinkView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!mayDrop(*event)) {
        setHighlighted(false);
        offer(*event, DragOperations::none);
        return;
    }
    setHighlighted(true);
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    offer(*event, updatedOperation(alt ? DragOperations::deleteOperation : DragOperations::copy));
}

void DragSinkView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setHighlighted(false);
    if (onDragExit)
        onDragExit();
    ContainerView::dragLeaveEvent(event);
}

void DragSinkView::dropEvent(QDropEvent* event)
{
    if (!mayDrop(*event)) {
        setHighlighted(false);
        offer(*event, DragOperations::none);
        return;
    }
    const std::vector<std::string> ids = fontItemIDs(event->mimeData());
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    const QPoint inWindow = mapTo(window(), event->position().toPoint());
    std::optional<DropResultPromise> promise;
    if (onDrop)
        promise = onDrop(ids, alt, inWindow);
    if (auto* source = qobject_cast<FontDragSource*>(dragSourceOf(*event)); source && promise)
        source->completion().setPerformingOperation(*promise);
    // The drag is over: nothing hovers any more.
    setHighlighted(false);
    event->setDropAction(alt ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

} // namespace glyphora
