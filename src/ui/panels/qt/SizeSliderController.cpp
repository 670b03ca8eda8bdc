#include "ui/panels/qt/SizeSliderController.h"

#include "ui/drag/DragNotifications.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/FocusRing.h"
#include "ui/theme/qt/LegibleColours.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <cmath>

namespace glyphora {

namespace {

// QSlider counts in whole steps: ten steps a unit keep the knob smooth.
constexpr double sliderResolution = 10;
// The length of the tracking slider's mark below the groove.
constexpr int tickLength = 4;

QString wholeNumber(double value)
{
    return QString::number(static_cast<long long>(std::trunc(value)));
}

void colourSlider(QSlider& slider, const SRGBColor& fill)
{
    QPalette palette = slider.palette();
    palette.setColor(QPalette::Highlight, toQColor(fill));
    slider.setPalette(palette);
    slider.update();
}

// The number of the slider not shown is quieter, but still read: it stays
// legible on the bar, the theme's base (in the high-contrast themes, at
// their contrast).
void colourNumber(QLabel& label, const SRGBColor& colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, legibleOn(toQColor(colour), toQColor(Theme::current().Base)));
    label.setPalette(palette);
}

// The size/tracking toggle: a clear button over the numbers, which shows
// the keyboard focus with the focus ring.
class NumbersToggle final : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        focusring::paint(painter, rect(), 4, focusring::backgroundOf(*this));
    }
};

// A slider whose knob wears the focus ring while it has the keyboard focus:
// the desktop style draws no focus on a slider.
class RingedSlider final : public QSlider {
public:
    using QSlider::QSlider;

    // A slider value marked by a single tick below the groove (the style's
    // ticks come at every interval, never at one value alone).
    std::optional<int> marker;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QSlider::paintEvent(event);
        QStyleOptionSlider option;
        initStyleOption(&option);
        if (marker) {
            const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
            const int span = std::max(0, groove.width() - handle.width());
            const int x = groove.x() + handle.width() / 2 +
                          QStyle::sliderPositionFromValue(minimum(), maximum(), *marker, span, option.upsideDown);
            QPainter painter(this);
            painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
            painter.drawLine(x, height() - tickLength, x, height() - 1);
        }
        if (!hasFocus())
            return;
        const QRect knob = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const double outset = focusring::lineWidth + 1;
        const QRectF ring = QRectF(knob).adjusted(-outset, -outset, outset, outset).intersected(QRectF(rect()));
        QPainter painter(this);
        focusring::paint(painter, ring, ring.height() / 2, focusring::backgroundOf(*this));
    }
};

} // namespace

// A QSlider as a magnifier's slider: the knob follows the magnifier without
// reporting back, and only the user's moves reach the magnifier.
class SizeSliderController::SliderBinding : public Magnifier::Slider {
public:
    // `markers`: knob positions the knob snaps to once it comes within
    // `snapping` (a fraction of the travel) of one, so that a value such as
    // a tracking of exactly 0 can be reached by dragging.
    SliderBinding(QSlider& slider, Magnifier& magnifier, std::vector<double> markers = {}, double snapping = 0.025)
        : slider_(slider), markers_(std::move(markers)), snapping_(snapping)
    {
        QObject::connect(&slider_, &QSlider::valueChanged, &slider_, [this, &magnifier](int value) {
            if (moving_)
                return;
            const double position = snapped(value / sliderResolution);
            if (static_cast<int>(std::lround(position * sliderResolution)) != value)
                moveKnob(position);
            magnifier.sliderMoved(position);
        });
        magnifier.setSlider(this);
    }

    double snapped(double position) const
    {
        const double travel = (slider_.maximum() - slider_.minimum()) / sliderResolution;
        for (double marker : markers_)
            if (std::fabs(position - marker) < snapping_ * travel)
                return marker;
        return position;
    }

    void setBounds(double minimum, double maximum) override
    {
        const bool wasMoving = std::exchange(moving_, true);
        slider_.setRange(static_cast<int>(std::lround(minimum * sliderResolution)),
                         static_cast<int>(std::lround(maximum * sliderResolution)));
        moving_ = wasMoving;
    }

    void moveKnob(double position) override
    {
        const bool wasMoving = std::exchange(moving_, true);
        slider_.setValue(static_cast<int>(std::lround(position * sliderResolution)));
        moving_ = wasMoving;
    }

private:
    QSlider& slider_;
    std::vector<double> markers_;
    double snapping_;
    bool moving_ = false;
};

const std::vector<double>& SizeSliderController::zoomSteps()
{
    static const std::vector<double> steps{8, 12, 16, 24, 36, 48, 60, 72, 96, 144, 200};
    return steps;
}

const std::vector<double>& SizeSliderController::trackingSteps()
{
    static const std::vector<double> steps{-100, -75, -50, -40, -30, -20, -15, -10, -5, 0, 5, 10,
                                           15,   20,  30,  40,  50,  75,  100, 150, 200, 250, 300};
    return steps;
}

SizeSliderController::SizeSliderController(Preferences& prefs, QWidget* parent)
    : QWidget(parent),
      altHeld_([] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); })
{
    sizeMagnifier_ = std::make_unique<Magnifier>(
        static_cast<double>(prefs.integer(Preferences::previewSizeMin())),
        static_cast<double>(prefs.integer(Preferences::previewSizeMax())), Magnifier::Scaling::logarithmic(0.8),
        prefs, Preferences::previewSize());
    trackingMagnifier_ = std::make_unique<Magnifier>(-100, 300, Magnifier::Scaling::linear(60), prefs,
                                                     Preferences::previewTracking());

    sizeNumber_ = new QLabel(this);
    trackingNumber_ = new QLabel(this);
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    for (QLabel* label : {sizeNumber_, trackingNumber_}) {
        QFont font = label->font();
        font.setPointSizeF(11);
        font.setWeight(QFont::Medium);
        label->setFont(font);
        label->setAlignment((rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        label->setTextFormat(Qt::PlainText);
    }
    sizeNumber_->setMinimumWidth(28);
    sizeNumber_->setText(wholeNumber(sizeMagnifier_->value()));
    trackingNumber_->setText(wholeNumber(trackingMagnifier_->value()));

    sizeSlider_ = new RingedSlider(Qt::Horizontal, this);
    auto* tracking = new RingedSlider(Qt::Horizontal, this);
    trackingSlider_ = tracking;
    trackingSlider_->hide();
    sizeBinding_ = std::make_unique<SliderBinding>(*sizeSlider_, *sizeMagnifier_);
    // One marker at a tracking of 0, which the knob snaps to.
    trackingBinding_ = std::make_unique<SliderBinding>(*trackingSlider_, *trackingMagnifier_,
                                                       std::vector<double>{trackingMagnifier_->position(0)});
    for (QSlider* slider : {sizeSlider_, trackingSlider_}) {
        slider->setMinimumWidth(120);
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The tracking slider's one mark, at 0.
    tracking->marker = static_cast<int>(std::lround(trackingMagnifier_->position(0) * sliderResolution));
    trackingSlider_->setMinimumHeight(trackingSlider_->sizeHint().height() + tickLength);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    layout->addWidget(sizeNumber_, 0, 0);
    layout->addWidget(trackingNumber_, 1, 0);
    layout->addWidget(sizeSlider_, 0, 1, 2, 1, Qt::AlignVCenter);
    layout->addWidget(trackingSlider_, 0, 1, 2, 1, Qt::AlignVCenter);

    toggleButton_ = new NumbersToggle(this);
    toggleButton_->setCheckable(true);
    toggleButton_->setAutoRaise(true);
    toggleButton_->setText(QStringLiteral(" "));
    toggleButton_->setToolTip(uiText("tools.slider.toggle.tooltip", "Font Size or Tracking",
                                     "Size/tracking toggle button tooltip"));
    toggleButton_->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    connect(toggleButton_, &QToolButton::clicked, this, [this](bool checked) { updateState(checked); });
    sizeSlider_->setAccessibleName(uiText("tools.slider.size", "Font Size", "Accessible name of the size slider"));
    trackingSlider_->setAccessibleName(uiText("tools.slider.tracking", "Tracking", "Accessible name of the tracking slider"));
    // Tab reaches the toggle first, then the slider shown beside it.
    setTabOrder(toggleButton_, sizeSlider_);
    setTabOrder(sizeSlider_, trackingSlider_);

    const QPointer<SizeSliderController> self(this);
    sizeMagnifier_->setOnChange([self](double value) {
        if (!self)
            return;
        self->sizeNumber_->setText(wholeNumber(value));
        if (self->delegate_)
            self->delegate_->sizeChanged(value);
    });
    trackingMagnifier_->setOnChange([self](double value) {
        if (!self)
            return;
        self->trackingNumber_->setText(wholeNumber(value));
        if (self->delegate_)
            self->delegate_->trackingChanged(value);
    });

    applyTheme();
}

SizeSliderController::~SizeSliderController()
{
    stopListening();
    sizeMagnifier_->setSlider(nullptr);
    trackingMagnifier_->setSlider(nullptr);
}

Magnifier& SizeSliderController::pinchTarget()
{
    updateState();
    return trackingSlider_->isHidden() ? *sizeMagnifier_ : *trackingMagnifier_;
}

void SizeSliderController::magnify(double magnification)
{
    pinchTarget().magnify(magnification);
}

void SizeSliderController::step(int steps)
{
    Magnifier& target = pinchTarget();
    SteppedMagnifier(target, &target == sizeMagnifier_.get() ? zoomSteps() : trackingSteps()).step(steps);
}

void SizeSliderController::applyTheme()
{
    const Theme& theme = Theme::current();
    const bool tracking = !trackingSlider_->isHidden();
    colourNumber(*sizeNumber_, tracking ? theme.ActionDisabled : theme.Action);
    colourNumber(*trackingNumber_, tracking ? theme.Action : theme.ActionDisabled);
    colourSlider(*sizeSlider_, theme.Primary);
    colourSlider(*trackingSlider_, theme.Secondary);
}

void SizeSliderController::updateState(std::optional<bool> showTracking)
{
    if (sizeSlider_->isSliderDown() || trackingSlider_->isSliderDown())
        return;
    const bool tracking = showTracking.value_or(altHeld_ && altHeld_());
    trackingSlider_->setHidden(!tracking);
    sizeSlider_->setHidden(tracking);
    const Theme& theme = Theme::current();
    colourNumber(*sizeNumber_, tracking ? theme.ActionDisabled : theme.Action);
    colourNumber(*trackingNumber_, tracking ? theme.Action : theme.ActionDisabled);
    toggleButton_->setChecked(tracking);
    toggleButton_->setDown(false);
    toggleButton_->setEnabled(true);
    toggleButton_->update();
}

void SizeSliderController::increaseSize()
{
    sizeMagnifier_->stepUp(zoomSteps());
}

void SizeSliderController::decreaseSize()
{
    sizeMagnifier_->stepDown(zoomSteps());
}

void SizeSliderController::increaseTracking()
{
    trackingMagnifier_->stepUp(trackingSteps());
}

void SizeSliderController::decreaseTracking()
{
    trackingMagnifier_->stepDown(trackingSteps());
}

void SizeSliderController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startListening();
    placeToggle();
}

void SizeSliderController::hideEvent(QHideEvent* event)
{
    stopListening();
    QWidget::hideEvent(event);
}

void SizeSliderController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeToggle();
}

void SizeSliderController::placeToggle()
{
    // Over the number column, 2 points in from its top and its far edge.
    const QRect numbers = sizeNumber_->geometry().united(trackingNumber_->geometry());
    toggleButton_->setGeometry(numbers.left(), numbers.top() + 2, numbers.width() + 2,
                               std::max(0, numbers.height() - 4));
    toggleButton_->raise();
}

void SizeSliderController::startListening()
{
    if (listening_)
        return;
    listening_ = true;
    qApp->installEventFilter(this);
    const QPointer<SizeSliderController> self(this);
    dragStoppedToken_ = NotificationCenter::defaultCenter().addObserver(
        DragNotifications::dragStopped, nullptr, [self](const Notification&) {
            if (self)
                self->updateState();
        });
    stateConnection_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { updateState(); });
}

void SizeSliderController::stopListening()
{
    if (!listening_)
        return;
    listening_ = false;
    qApp->removeEventFilter(this);
    dragStoppedToken_.reset();
    disconnect(stateConnection_);
}

bool SizeSliderController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Alt || key->isAutoRepeat() || !window()->isActiveWindow())
            break;
        updateState(event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::Hide:
        // A menu closed or a dialog ended: the Alt release may have gone to it.
        if (qobject_cast<QMenu*>(watched) || qobject_cast<QDialog*>(watched))
            updateState();
        break;
    default:
        break;
    }
    return false;
}

} // namespace glyphora
