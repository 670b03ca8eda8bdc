#include "detail/qt/DetailTextView.h"

#include "ui/base/qt/ContainerView.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace glyphora {

DetailTextView::DetailTextView(DetailTextViewTab& tab) : tab_(tab)
{
    setObjectName("DetailTextTab");
}

bool DetailTextView::handlesAction(ViewAction action) const { return tab_.handlesAction(action); }
bool DetailTextView::validateAction(ViewAction action) const { return tab_.validateAction(action); }
void DetailTextView::performAction(ViewAction action, ActionSender& sender) { tab_.performAction(action, sender); }

int DetailTextView::listWidth(int width) const
{
    const double natural = std::min(0.86 * width + (hasInfoBonus ? 88 : 0), double(width));
    const QMargins& margins = tab_.margins();
    const double capped =
        std::min({natural, double(width - margins.left() - margins.right()), double(tab_.maxWidth())});
    return int(std::max(180.0, capped));
}

int DetailTextView::listHeight(int width) const
{
    const int forWidth = list->hasHeightForWidth() ? list->heightForWidth(width) : -1;
    return std::max(0, forWidth >= 0 ? forWidth : list->sizeHint().height());
}

void DetailTextView::relayout()
{
    const int w = listWidth(width());
    const QMargins& margins = tab_.margins();
    const QMargins& inset = tab_.backgroundMargins();
    list->setGeometry((width() - w) / 2, margins.top(), w, listHeight(w));
    background->setGeometry(inset.left(), inset.top(), std::max(0, width() - inset.left() - inset.right()),
                            std::max(0, height() - inset.top() - inset.bottom()));
    const int wanted = heightForWidth(width());
    if (wanted != minimumHeight())
        setMinimumHeight(wanted);
    tab_.updateBlockWindow();
}

int DetailTextView::heightForWidth(int width) const
{
    return tab_.margins().top() + listHeight(listWidth(width)) + tab_.margins().bottom();
}

QSize DetailTextView::sizeHint() const
{
    const int w = std::max(width(), 660);
    return {w, heightForWidth(w)};
}

bool DetailTextView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && list)
        relayout();
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        followScrolling();
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            tab_.setPinchOnLineHeight(gesture->modifiers().testFlag(Qt::AltModifier));
            if (!tab_.isEditingBlock())
                tab_.magnify(gesture->value());
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            tab_.setInfoVisible(TextBlockInfoDisplay::none);
            return true;
        }
    }
    return QWidget::event(event);
}

void DetailTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DetailTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier))) {
        QMenu* menu = tab_.addBlockMenu(nullptr);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // The edit ends; the background keeps the focus for the pane's keys.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
            focused->clearFocus();
            setFocus(Qt::MouseFocusReason);
        }
        tab_.beginDrag(event->position(), event->modifiers());
    }
    event->accept();
}

void DetailTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        tab_.dragTo(event->position());
    event->accept();
}

void DetailTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        tab_.endDrag();
    event->accept();
}

void DetailTextView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers().testFlag(Qt::ControlModifier) && !tab_.isEditingBlock()) {
        tab_.setPinchOnLineHeight(event->modifiers().testFlag(Qt::AltModifier));
        tab_.magnify(event->angleDelta().y() / 120.0 * 0.1);
        tab_.setInfoVisible(TextBlockInfoDisplay::none);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void DetailTextView::followScrolling()
{
    QScrollBar* bar = nullptr;
    for (QWidget* parent = parentWidget(); parent && !bar; parent = parent->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(parent); area && area->widget())
            bar = area->verticalScrollBar();
    if (bar == followed_)
        return;
    if (followed_)
        QObject::disconnect(followed_, nullptr, this, nullptr);
    followed_ = bar;
    // Queued: the area moves its content after this signal reaches us.
    if (bar)
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { tab_.updateBlockWindow(); },
                         Qt::QueuedConnection);
}
} // namespace glyphora
