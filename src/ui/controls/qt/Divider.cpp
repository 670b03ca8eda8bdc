#include "ui/controls/qt/Divider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace glyphora {

Divider::Divider(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    qApp->installEventFilter(this);
}

Divider::~Divider()
{
    qApp->removeEventFilter(this);
    popCursor();
}

void Divider::pushCursor()
{
    if (cursorPushed_)
        return;
    QGuiApplication::setOverrideCursor(cursor());
    cursorPushed_ = true;
}

void Divider::popCursor()
{
    if (!cursorPushed_)
        return;
    QGuiApplication::restoreOverrideCursor();
    cursorPushed_ = false;
}

bool Divider::pressed(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    if (!isVisible() || !rect().contains(mapFromGlobal(event.globalPosition()).toPoint()))
        return false;
    pushCursor();
    return delegate_ && delegate_->dividerMouseDown(event);
}

bool Divider::dragged(const QMouseEvent& event)
{
    if (!(event.buttons() & Qt::LeftButton))
        return false;
    return delegate_ && delegate_->dividerMouseDragged(event);
}

bool Divider::released(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    popCursor();
    return delegate_ && delegate_->dividerMouseUp();
}

bool Divider::eventFilter(QObject* watched, QEvent* event)
{
    // The window system's mouse events reach a top-level QWindow first and
    // exactly once, before any widget sees them.
    if (!watched->isWindowType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QWidget* top = window();
        if (!top || static_cast<QWindow*>(watched) != top->windowHandle())
            return false;
        return pressed(static_cast<QMouseEvent&>(*event));
    }
    case QEvent::MouseMove:
        return dragged(static_cast<QMouseEvent&>(*event));
    case QEvent::MouseButtonRelease:
        return released(static_cast<QMouseEvent&>(*event));
    default:
        return false;
    }
}

// The window system's events were handled by the filter on their way here;
// only events sent to the handle directly are still to be handled.

void Divider::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(!event->spontaneous() && pressed(*event));
}

void Divider::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(!event->spontaneous() && dragged(*event));
}

void Divider::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(!event->spontaneous() && released(*event));
}

} // namespace glyphora
