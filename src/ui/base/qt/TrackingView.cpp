#include "ui/base/qt/TrackingView.h"

#include <QEvent>
#include <QMouseEvent>

#include <cmath>

namespace glyphora {

TrackingView::TrackingView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
}

TrackingView::~TrackingView() = default;

void TrackingView::updateTrackingAreas()
{
    trackers_.clear();
    const QRect visible = visibleRegion().boundingRect();
    const int margin = static_cast<int>(std::lround(margin_));
    for (QObject* child : children()) {
        if (!child->isWidgetType())
            continue;
        auto* row = static_cast<QWidget*>(child);
        if (row->isHidden())
            continue;
        const int top = std::max(row->geometry().top() - margin, visible.top());
        const int bottom = std::min(row->geometry().bottom() + 1 + margin, visible.bottom() + 1);
        if (bottom - top > 0)
            trackers_.push_back({QRect(0, top, width(), bottom - top), row});
        // Rows take the pointer's moves from here when they have their own
        // mouse tracking.
        row->removeEventFilter(this);
        row->installEventFilter(this);
    }
}

void TrackingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateTrackingAreas();
}

void TrackingView::pointerAt(QPoint position)
{
    QWidget* row = nullptr;
    for (const auto& tracker : trackers_)
        if (tracker.rect.contains(position) && tracker.associatedView) {
            row = tracker.associatedView;
            break;
        }
    if (row != current_) {
        if (current_ && owner_)
            owner_->trackingExited(current_);
        current_ = row;
        if (row && owner_)
            owner_->trackingEntered(row);
    }
    if (row && owner_)
        owner_->trackingMoved(row, position);
}

void TrackingView::pointerLeft()
{
    if (current_ && owner_)
        owner_->trackingExited(current_);
    current_ = nullptr;
}

bool TrackingView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        pointerAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::Enter:
        pointerAt(static_cast<QEnterEvent*>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        pointerLeft();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TrackingView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        auto* row = static_cast<QWidget*>(watched);
        pointerAt(row->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
    }
    return false;
}

} // namespace glyphora
