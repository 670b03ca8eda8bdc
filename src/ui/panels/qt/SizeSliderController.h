#pragma once
// The toolbar's size and tracking control: one slider at a time (size, or
// tracking while Alt is held or the toggle is on) with both values as numbers
// beside it. Two magnifiers hold the values, store them ("previewSize",
// "previewTracking") and report changes to the delegate; the View menu steps
// them through fixed lists of sizes and tracking values.
//
// While shown, the control follows the Alt key through an application event
// filter (only while its window is active) and reads the key again whenever
// something may have swallowed its release: a menu or a dialog closing, the
// application turning active or inactive, a font drag ending. A slider being
// dragged keeps its place until the next such event. Main thread only.
//
// The slider and the toggle are plain Qt widgets coloured from the theme.

#include "foundation/Preferences.h"
#include "base/notify/NotificationCenter.h"
#include "ui/gestures/MagnificationGesture.h"
#include "ui/gestures/Magnifier.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QSlider;
class QToolButton;

namespace glyphora {

class SizeSliderDelegate {
public:
    virtual ~SizeSliderDelegate() = default;
    virtual void sizeChanged(double size) = 0;
    virtual void trackingChanged(double tracking) = 0;
};

class SizeSliderController : public QWidget, public Magnifyable {
    Q_OBJECT

public:
    // `prefs` outlives the controller.
    explicit SizeSliderController(Preferences& prefs, QWidget* parent = nullptr);
    ~SizeSliderController() override;

    static const std::vector<double>& zoomSteps();
    static const std::vector<double>& trackingSteps();

    // Held weakly: the delegate outlives the controller or clears itself.
    void setDelegate(SizeSliderDelegate* delegate) { delegate_ = delegate; }
    // Whether Alt is held now; the application's keyboard state unless a
    // test replaces it.
    void setAltReader(std::function<bool()> reader) { altHeld_ = std::move(reader); }

    Magnifier& sizeMagnifier() { return *sizeMagnifier_; }
    Magnifier& trackingMagnifier() { return *trackingMagnifier_; }
    // The magnifier a pinch acts on: tracking while its slider shows.
    Magnifier& pinchTarget();
    // Magnifyable: a pinch or wheel notches on the pinch target, the
    // notches through the View menu's steps of its value.
    void magnify(double magnification) override;
    void step(int steps) override;

    void applyTheme();
    // Shows the tracking slider or the size slider; without a choice, the
    // tracking slider exactly while Alt is held. Nothing while a slider is
    // being dragged.
    void updateState(std::optional<bool> showTracking = std::nullopt);
    void increaseSize();
    void decreaseSize();
    void increaseTracking();
    void decreaseTracking();

    QSlider* sizeSlider() const { return sizeSlider_; }
    QSlider* trackingSlider() const { return trackingSlider_; }
    QLabel* sizeNumber() const { return sizeNumber_; }
    QLabel* trackingNumber() const { return trackingNumber_; }
    QToolButton* toggleButton() const { return toggleButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SliderBinding;

    void startListening();
    void stopListening();
    void placeToggle();

    QLabel* sizeNumber_ = nullptr;
    QLabel* trackingNumber_ = nullptr;
    QSlider* sizeSlider_ = nullptr;
    QSlider* trackingSlider_ = nullptr;
    QToolButton* toggleButton_ = nullptr;
    std::unique_ptr<Magnifier> sizeMagnifier_;
    std::unique_ptr<Magnifier> trackingMagnifier_;
    std::unique_ptr<SliderBinding> sizeBinding_;
    std::unique_ptr<SliderBinding> trackingBinding_;
    SizeSliderDelegate* delegate_ = nullptr;
    std::function<bool()> altHeld_;
    NotificationCenter::Token dragStoppedToken_;
    QMetaObject::Connection stateConnection_;
    bool listening_ = false;
};

} // namespace glyphora
