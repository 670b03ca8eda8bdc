#pragma once
// A container whose children are rows (the tag suggestions list). It keeps one
// tracking rectangle per visible row, the row grown by a margin and cut to
// the container's visible part, and tells its owner when the pointer enters
// a row's rectangle, moves in it and leaves it, naming the row. Rectangles
// are recomputed by updateTrackingAreas() (after a scroll or a relayout; see
// updateTrackingAreasRecursively) and when the container is resized. Main
// thread only.

#include "ui/base/qt/TrackingAreaOwner.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace glyphora {

class TrackingViewOwner {
public:
    virtual ~TrackingViewOwner() = default;
    virtual void trackingEntered(QWidget* row) = 0;
    virtual void trackingMoved(QWidget* row, QPoint position) = 0;
    virtual void trackingExited(QWidget* row) = 0;
};

class TrackingView : public QWidget, public TrackingAreaOwner {
    Q_OBJECT
public:
    struct Tracker {
        QRect rect;
        // The row the rectangle stands for ("associatedView").
        QPointer<QWidget> associatedView;
    };

    explicit TrackingView(QWidget* parent = nullptr);
    ~TrackingView() override;

    // Held weakly: the owner outlives the view or clears itself first.
    void setOwner(TrackingViewOwner* owner) { owner_ = owner; }
    double margin() const { return margin_; }
    void setMargin(double margin) { margin_ = margin; }
    const std::vector<Tracker>& trackers() const { return trackers_; }

    bool hasTrackingAreas() const override { return true; }
    void updateTrackingAreas() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pointerAt(QPoint position);
    void pointerLeft();

    TrackingViewOwner* owner_ = nullptr;
    double margin_ = 3;
    std::vector<Tracker> trackers_;
    QPointer<QWidget> current_;
};

} // namespace glyphora
