#pragma once
// The application's own horizontal slider, painted: a thin rounded track, a
// fill between the zero point and the value, a round knob that grows while
// hovered or pressed, and optional marker ticks under the track. It serves
// the preview size and tracking sliders and the axis rows of the variations
// panel.
//
// The slider handles the mouse itself, or (with shouldHandleEvents off) its
// owner drives it through beginDrag() and updateWith(), passing whether Alt is
// held to snap the knob to the nearest marker. Every change of value by the
// user, and every programmatic change while notifyDelegate is on, is reported
// through the changed callback. Colours come from the current theme at each
// paint.
//
// The Tab key reaches the slider, and a ring round the knob shows that it
// has the focus. There the arrows move the value by a step (Right and Up
// towards the maximum, Left and Down towards the minimum; Left and Right
// mirrored right to left), Page Up and Page Down by about a tenth of the
// range, Home and End to its ends; the value lands on a whole number of steps
// from the minimum. Main thread only.

#include "ui/controls/SliderGeometry.h"
#include "ui/base/qt/HoverManager.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace glyphora {

class Slider : public QWidget, public Hoverable, public TrackingAreaOwner {
    Q_OBJECT
public:
    static constexpr double knobSize = 11;
    static constexpr double knobSizeHover = 15;
    static constexpr double barHeight = 3;

    explicit Slider(QWidget* parent = nullptr);
    ~Slider() override;

    double value() const { return value_; }
    // Stores the value clamped to the range; a change repaints and is
    // reported while notifyDelegate is on.
    void setValue(double value);
    // Sets the value without reporting it, as loading a stored slider does.
    void setStartValue(double value);

    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    void setMinValue(double value);
    void setMaxValue(double value);

    const std::vector<double>& markers() const { return markers_; }
    void setMarkers(std::vector<double> markers);

    bool shouldHandleEvents() const { return shouldHandleEvents_; }
    void setShouldHandleEvents(bool handles) { shouldHandleEvents_ = handles; }
    bool zeroFill() const { return zeroFill_; }
    void setZeroFill(bool zeroFill);
    // The band (a fraction of the knob's travel) within which a marker holds
    // a knob that sits on it.
    double snapping() const { return snapping_; }
    void setSnapping(double snapping) { snapping_ = snapping; }
    bool notifyDelegate() const { return notifyDelegate_; }
    void setNotifyDelegate(bool notify) { notifyDelegate_ = notify; }

    // The knob's and the fill's colour: the theme's Primary unless set.
    QColor fillColor() const;
    void setFillColor(std::optional<QColor> color);

    // Told of each reported change, with the slider.
    void setChangedHandler(std::function<void(Slider&)> handler) { changed_ = std::move(handler); }

    // The arrows' step; 0 (the default) for a hundredth of the range. The
    // page keys move by the whole number of steps nearest a tenth of the
    // range, at least one.
    double keyStep() const { return keyStep_; }
    void setKeyStep(double step) { keyStep_ = step; }
    // Whether the change being reported came from a key.
    bool isChangingByKey() const { return changingByKey_; }

    // A press at a point in the slider's coordinates: the drag keeps where
    // inside the knob it was taken, or none when the press missed the knob.
    void beginDrag(QPointF point);
    // The pointer at a point in the slider's coordinates moves the value.
    void updateWith(bool snapToMarker, QPointF point);
    void endDrag();
    bool isPressed() const { return pressed_; }
    std::optional<double> startDragOffset() const { return startDragOffset_; }

    // The knob slides in from the start of the track (mirrored right to
    // left), 0.7 s plus 0.5 s over the whole range; at once under reduced
    // motion.
    void nudge();
    bool isNudging() const;

    SliderGeometry geometry() const;
    // Where the knob is drawn: its position, or the entry animation's.
    double drawnKnobX() const;
    // The knob's diameter as drawn now.
    double knobDiameter() const;
    const HoverManager& hoverManager() const { return hoverManager_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void hoverStateChanged(const HoverState& state) override;
    QRect hoverRect() const override { return rect(); }
    bool hasTrackingAreas() const override { return hoverManager_.hasTrackingAreas(); }
    void updateTrackingAreas() override { hoverManager_.updateTrackingAreas(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void store(double value);

    double value_ = 0;
    double minValue_ = 0;
    double maxValue_ = 100;
    std::vector<double> markers_;
    bool shouldHandleEvents_ = true;
    bool zeroFill_ = true;
    double snapping_ = 0.025;
    double keyStep_ = 0;
    bool changingByKey_ = false;
    bool notifyDelegate_ = true;
    std::optional<QColor> fillColor_;
    bool pressed_ = false;
    std::optional<double> startDragOffset_;
    std::function<void(Slider&)> changed_;
    HoverManager hoverManager_;
    // Runs while the knob slides in; its value is the knob's x.
    QVariantAnimation* nudgeAnimation_ = nullptr;
};

} // namespace glyphora
