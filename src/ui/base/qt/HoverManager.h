#pragma once
// Gives one widget, its subject, a hover state with the modifier key held
// while the pointer rests on it. Ctrl stands for Command and Alt for Option;
// Ctrl wins over Shift, Shift over Alt. The subject is told of each change of
// state once.
//
// The manager watches the subject's enter, leave and move events through an
// event filter, and, while hovering, the application's key events for
// changes of the modifier keys (the events go on unchanged). Without
// trackMovement only entering and leaving count; with it a pointer over
// another widget that covers the subject ends the hover, and one over the
// subject's own children keeps it.
//
// The subject owns the manager (as a member, or as its QObject child) and
// the manager ends before the subject: it never calls the subject while
// being destroyed. Main thread only.

#include "ui/base/HoverState.h"
#include "ui/base/qt/TrackingAreaOwner.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <memory>

class QWidget;

namespace glyphora {

// A widget that has a hover state. Only hoverStateChanged must be supplied.
class Hoverable {
public:
    virtual ~Hoverable() = default;
    virtual void hoverStateChanged(const HoverState& state) = 0;
    // A pointer move over the subject while hovering (trackMovement only),
    // at a position in the subject's coordinates.
    virtual void hoverMoved(QPointF /*position*/) {}
    // The tracked rectangle in the subject's coordinates; none means the
    // subject's visible part.
    virtual QRect hoverRect() const { return {}; }
};

class HoverManager final : public QObject, public TrackingAreaOwner {
    Q_OBJECT
public:
    // hoverable is the subject itself (or its part that takes the reports);
    // it lives as long as the subject.
    HoverManager(QWidget* subject, Hoverable* hoverable, bool trackMovement, QObject* parent = nullptr);
    ~HoverManager() override;

    const HoverState& state() const { return state_; }
    bool trackMovement() const { return trackMovement_; }

    // Starts watching the subject; nothing when it watches already. The
    // rectangle is taken now, as the subject's hoverRect.
    void startTracking();
    // Stops watching and ends the hover; nothing when not watching.
    void stopTracking();
    bool hasTrackingAreas() const override { return tracking_; }
    // After a scroll or relayout: the hover survives when the pointer is
    // still inside the tracked rectangle, else it ends.
    void updateTrackingAreas() override;

    // Enters or updates the hover from the keyboard modifiers.
    void updateHover(Qt::KeyboardModifiers modifiers);
    void endHover();

    // The modifier of a set of keyboard modifiers: Ctrl > Shift > Alt; Meta
    // and the others count for nothing.
    static HoverState::Modifier modifierFor(Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect trackedRect() const;
    // Whether the pointer at the global point is over the subject or one of
    // its children, not over a widget that covers it.
    bool isHoverTarget(QPoint globalPoint) const;
    void setState(const HoverState& state);
    void handleModifierKey(QEvent* event);

    friend class HoverModifierListener;

    QWidget* subject_;
    Hoverable* hoverable_;
    bool trackMovement_;
    bool tracking_ = false;
    // Watches the application's key events while hovering; the application
    // shows its filters every object's events, the subject's too, so this
    // is an object of its own rather than the manager.
    std::unique_ptr<QObject> modifierListener_;
    HoverState state_;
    QRect area_;
};

} // namespace glyphora
