#include "ui/base/qt/HoverManager.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace glyphora {

class HoverModifierListener final : public QObject {
public:
    explicit HoverModifierListener(HoverManager& manager) : manager_(manager) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One key event passes through every widget that may take it; the
        // state changes, and is reported, once.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType())
            manager_.handleModifierKey(event);
        return false;
    }

private:
    HoverManager& manager_;
};

HoverManager::HoverManager(QWidget* subject, Hoverable* hoverable, bool trackMovement, QObject* parent)
    : QObject(parent), subject_(subject), hoverable_(hoverable), trackMovement_(trackMovement)
{
}

HoverManager::~HoverManager()
{
    // No report from here: the subject is already being taken down.
    if (tracking_)
        subject_->removeEventFilter(this);
}

HoverState::Modifier HoverManager::modifierFor(Qt::KeyboardModifiers modifiers)
{
    return HoverState::modifierFor(modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
                                   modifiers.testFlag(Qt::AltModifier));
}

QRect HoverManager::trackedRect() const
{
    const QRect own = hoverable_->hoverRect();
    if (!own.isNull())
        return own;
    return subject_->visibleRegion().boundingRect().intersected(subject_->rect());
}

void HoverManager::startTracking()
{
    if (tracking_)
        return;
    tracking_ = true;
    area_ = trackedRect();
    if (trackMovement_)
        subject_->setMouseTracking(true);
    subject_->installEventFilter(this);
}

void HoverManager::stopTracking()
{
    if (!tracking_)
        return;
    subject_->removeEventFilter(this);
    tracking_ = false;
    endHover();
}

void HoverManager::updateTrackingAreas()
{
    if (!tracking_)
        return;
    area_ = trackedRect();
    if (area_.contains(subject_->mapFromGlobal(QCursor::pos())))
        return;
    endHover();
}

void HoverManager::setState(const HoverState& state)
{
    if (state == state_)
        return;
    state_ = state;
    hoverable_->hoverStateChanged(state_);
}

void HoverManager::updateHover(Qt::KeyboardModifiers modifiers)
{
    setState(HoverState::hovering(modifierFor(modifiers)));
    // Modifier keys go to the focused widget, wherever the pointer is: only
    // the application sees them all.
    if (!modifierListener_)
        modifierListener_ = std::make_unique<HoverModifierListener>(*this);
}

void HoverManager::endHover()
{
    setState(HoverState::normal());
    modifierListener_.reset();
}

bool HoverManager::isHoverTarget(QPoint globalPoint) const
{
    QWidget* hit = QApplication::widgetAt(globalPoint);
    return !hit || hit == subject_ || subject_->isAncestorOf(hit);
}

void HoverManager::handleModifierKey(QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    Qt::KeyboardModifier changed = Qt::NoModifier;
    switch (key->key()) {
    case Qt::Key_Control:
        changed = Qt::ControlModifier;
        break;
    case Qt::Key_Shift:
        changed = Qt::ShiftModifier;
        break;
    case Qt::Key_Alt:
        changed = Qt::AltModifier;
        break;
    default:
        return;
    }
    // Whether a modifier key's own event counts it as held differs between
    // window systems: the key's direction decides.
    Qt::KeyboardModifiers modifiers = key->modifiers();
    modifiers.setFlag(changed, event->type() == QEvent::KeyPress);
    updateHover(modifiers);
}

bool HoverManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != subject_)
        return false;
    switch (event->type()) {
    case QEvent::Enter: {
        const auto* enter = static_cast<QEnterEvent*>(event);
        if (!trackMovement_) {
            updateHover(QGuiApplication::keyboardModifiers());
        } else if (isHoverTarget(enter->globalPosition().toPoint())) {
            updateHover(QGuiApplication::keyboardModifiers());
            if (state_.hover)
                hoverable_->hoverMoved(enter->position());
        }
        break;
    }
    case QEvent::Leave:
        endHover();
        break;
    case QEvent::MouseMove:
        if (trackMovement_) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (!isHoverTarget(move->globalPosition().toPoint()))
                endHover();
            else if (!state_.hover)
                updateHover(move->modifiers());
            else
                hoverable_->hoverMoved(move->position());
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace glyphora
