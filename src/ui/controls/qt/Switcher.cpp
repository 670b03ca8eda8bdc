#include "ui/controls/qt/Switcher.h"

#include "foundation/Logger.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/PlainToolTip.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace glyphora {

// One selection border: where it is, how visible, and its growth when it
// appears. Animations belong to the switcher (their QObject parent).
struct Switcher::SelectionBorder {
    QRectF rect;
    double opacity = 0;
    double scale = 1;
    QPointer<QVariantAnimation> slide;
    QPointer<QVariantAnimation> grow;

    QRectF drawn() const
    {
        if (scale == 1)
            return rect;
        const QPointF centre = rect.center();
        const QSizeF size = rect.size() * scale;
        return {centre - QPointF(size.width() * 0.5, size.height() * 0.5), size};
    }
};

// Draws the outer border and the selection borders above the segments,
// without taking their clicks.
class Switcher::Overlay : public QWidget {
public:
    explicit Overlay(Switcher* owner) : QWidget(owner), owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        owner_->paintBorders(painter);
    }

private:
    Switcher* owner_;
};

namespace {

QEasingCurve growCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.03, 0.64), QPointF(0, 1), QPointF(1, 1));
    return curve;
}

// Core Animation's implicit duration, which the slide and the fade-in take.
constexpr double implicitDuration = 0.25;

} // namespace

Switcher::Switcher(QWidget* parent) : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    overlay_ = new Overlay(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Switcher::setReadAsPageTabs(bool tabs)
{
    if (tabs)
        installSwitcherAccessibility();
    readAsPageTabs_ = tabs;
}

Switcher::~Switcher() = default;

void Switcher::setBordered(bool bordered)
{
    bordered_ = bordered;
    update();
    overlay_->update();
}

void Switcher::setBorderColor(const std::optional<QColor>& color)
{
    borderColor_ = color;
    overlay_->update();
}

void Switcher::setBackgroundColor(const std::optional<QColor>& color)
{
    backgroundColor_ = color;
    update();
}

void Switcher::setActiveColor(const std::optional<QColor>& color)
{
    activeColor_ = color;
    updateButtons();
}

void Switcher::setActiveBorderColor(const std::optional<QColor>& color)
{
    activeBorderColor_ = color;
    overlay_->update();
}

ColorButton& Switcher::addButton(const QString& title, const std::optional<QImage>& image, const QString& toolTip,
                                 const QVariant& value)
{
    auto* button = new ColorButton(this);
    button->setCheckable(true);
    button->showState = true;
    button->showPressed = true;
    // Pressing the chosen segment of a plain single-choice switcher keeps it looking chosen.
    button->showPressedIfActive = rules.allowMulti || rules.allowEmpty || rules.repeatAction;
    button->setBordered(false);
    button->setRounded(false);
    button->setPadding({2, 7, 2, 7});
    button->setToolTip(plainToolTip(toolTip));
    button->setText(title);
    if (image)
        button->setImage(*image, true);
    button->associatedValue = value;
    button->setPressedColor(toQColor(Theme::current().Primary));
    button->setNormalColor(toQColor(Theme::current().Action));
    button->setActiveColor(activeColor_.value_or(toQColor(Theme::current().Primary)));
    if (alternateAction) {
        QPointer<ColorButton> guard(button);
        button->alternateAction = [this, guard] {
            if (guard && alternateAction)
                alternateAction(*guard);
        };
    }
    const std::size_t index = buttons_.size();
    buttons_.push_back(button);
    connect(button, &QAbstractButton::clicked, this, [this, index] { clicked(index, false); });
    // A tab that becomes chosen or not says so: the desktop's accessibility
    // bus hears of a selected state through a Selection event.
    connect(button, &QAbstractButton::toggled, this, [this, button] {
        if (readAsPageTabs_ && QAccessible::isActive()) {
            QAccessibleEvent event(button, QAccessible::Selection);
            QAccessible::updateAccessibility(&event);
        }
    });
    button->installEventFilter(this);
    if (bordered_ && rules.allowMulti)
        multi_.push_back(std::make_unique<SelectionBorder>());
    else if (bordered_ && !single_)
        single_ = std::make_unique<SelectionBorder>();
    layout_->addWidget(button);
    overlay_->raise();
    updateGeometry();
    return *button;
}

std::vector<bool> Switcher::states() const
{
    std::vector<bool> on;
    on.reserve(buttons_.size());
    for (const ColorButton* button : buttons_)
        on.push_back(button->isChecked());
    return on;
}

void Switcher::writeStates(const std::vector<bool>& on)
{
    for (std::size_t i = 0; i < buttons_.size() && i < on.size(); ++i) {
        ColorButton* button = buttons_[i];
        if (button->isChecked() == on[i] && !button->isDown() && button->isEnabled())
            continue;
        button->setChecked(on[i]);
        button->setDown(false);
        button->setEnabled(true);
        button->update();
    }
}

std::vector<std::size_t> Switcher::selectedIndices() const
{
    return switcherSelectedIndices(states());
}

void Switcher::select(long index, bool silent)
{
    std::vector<bool> on = states();
    const auto outcome = switcherSelect(rules, on, index);
    if (!outcome)
        return;
    writeStates(on);
    layout_->activate();
    apply(*outcome, std::size_t(index), silent);
}

void Switcher::deselect(long index, bool silent)
{
    std::vector<bool> on = states();
    const auto outcome = switcherDeselect(rules, on, index);
    if (!outcome)
        return;
    writeStates(on);
    apply(*outcome, std::size_t(index), silent);
}

void Switcher::clicked(std::size_t index, bool silent)
{
    std::vector<bool> on = states();
    const SwitcherOutcome outcome = switcherChanged(rules, on, index);
    writeStates(on);
    apply(outcome, index, silent);
}

void Switcher::apply(const SwitcherOutcome& outcome, std::size_t index, bool silent)
{
    if (outcome.border == SwitcherOutcome::Border::show)
        showSelection(index);
    else if (outcome.border == SwitcherOutcome::Border::hide)
        hideSelection(index);
    if (!outcome.acts)
        return;
    update();
    overlay_->update();
    if (!silent && onAction)
        onAction();
}

Switcher::SelectionBorder* Switcher::borderFor(std::size_t index) const
{
    if (!bordered_)
        return nullptr;
    if (rules.allowMulti)
        return index < multi_.size() ? multi_[index].get() : nullptr;
    return single_.get();
}

Switcher::SelectionBorder* Switcher::selectionBorderOf(std::size_t index) const
{
    if (!bordered_)
        return nullptr;
    SelectionBorder* border = borderFor(index);
    if (index >= buttons_.size() || !border) {
        Logger::warning({"Could not find selection border for switcher segment"});
        return nullptr;
    }
    return border;
}

void Switcher::showSelection(std::size_t index)
{
    SelectionBorder* border = selectionBorderOf(index);
    if (!border)
        return;
    const QRectF target = buttons_[index]->geometry();
    const ReducedMotion motion = ReducedMotion::shared();
    if (border->opacity == 1) {
        // Visible already: it slides from the segment it marked to this one.
        const QRectF from = border->rect;
        border->rect = target;
        const int duration = int(motion.duration(implicitDuration) * 1000);
        if (duration <= 0 || from == target)
            return overlay_->update();
        if (border->slide)
            border->slide->stop();
        auto* slide = new QVariantAnimation(this);
        slide->setDuration(duration);
        slide->setStartValue(from);
        slide->setEndValue(target);
        connect(slide, &QVariantAnimation::valueChanged, this, [this, border](const QVariant& value) {
            border->rect = value.toRectF();
            overlay_->update();
        });
        border->slide = slide;
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // Appearing: it grows in from a tenth of its size while it fades in.
    if (border->slide)
        border->slide->stop();
    border->rect = target;
    border->scale = 1;
    border->opacity = 1;
    const int duration = int(motion.duration(0.2) * 1000);
    if (duration > 0) {
        if (border->grow)
            border->grow->stop();
        auto* grow = new QVariantAnimation(this);
        grow->setDuration(duration);
        grow->setStartValue(0.1);
        grow->setEndValue(1.0);
        grow->setEasingCurve(growCurve());
        connect(grow, &QVariantAnimation::valueChanged, this, [this, border](const QVariant& value) {
            border->scale = value.toDouble();
            overlay_->update();
        });
        border->grow = grow;
        border->scale = 0.1;
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }
    overlay_->update();
}

void Switcher::hideSelection(std::size_t index)
{
    SelectionBorder* border = selectionBorderOf(index);
    if (!border)
        return;
    border->opacity = 0;
    overlay_->update();
}

std::optional<QRectF> Switcher::selectionBorderRect(std::size_t index) const
{
    const SelectionBorder* border = borderFor(index);
    if (!border)
        return std::nullopt;
    return border->drawn();
}

double Switcher::selectionBorderOpacity(std::size_t index) const
{
    const SelectionBorder* border = borderFor(index);
    return border ? border->opacity : 0;
}

void Switcher::updateButtons()
{
    const Theme& theme = Theme::current();
    for (ColorButton* button : buttons_) {
        button->setPressedColor(toQColor(theme.Primary));
        button->setNormalColor(toQColor(theme.Action));
        button->setActiveColor(activeColor_.value_or(toQColor(theme.Primary)));
        button->update();
    }
    update();
    overlay_->update();
}

EdgeInsets Switcher::alignmentInsets() const
{
    return bordered_ ? EdgeInsets{} : EdgeInsets{10, 0, 0, 0};
}

QSize Switcher::sizeHint() const
{
    QSize size(0, 0);
    for (const ColorButton* button : buttons_) {
        const QSize hint = button->sizeHint();
        size.rwidth() += hint.width();
        size.setHeight(std::max(size.height(), hint.height()));
    }
    return size;
}

void Switcher::paintBorders(QPainter& painter) const
{
    if (!bordered_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = cornerRadius();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(borderColor_.value_or(toQColor(Theme::current().Interface)), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QColor active = activeBorderColor_.value_or(toQColor(Theme::current().Primary));
    auto draw = [&](const SelectionBorder& border) {
        if (border.opacity <= 0)
            return;
        painter.setOpacity(border.opacity);
        painter.setPen(QPen(active, 1));
        painter.drawRoundedRect(border.drawn().adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setOpacity(1);
    };
    if (rules.allowMulti) {
        for (const auto& border : multi_)
            draw(*border);
    } else if (single_) {
        draw(*single_);
    }
}

void Switcher::paintEvent(QPaintEvent*)
{
    if (!backgroundColor_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
    painter.fillPath(shape, *backgroundColor_);
}

void Switcher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
}

bool Switcher::event(QEvent* event)
{
    if (isThemeChange(event))
        updateButtons();
    return QWidget::event(event);
}

bool Switcher::eventFilter(QObject* watched, QEvent* event)
{
    // The selection border follows its segment when the layout moves it.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
        if (it != buttons_.end() && (*it)->isChecked()) {
            const std::size_t index = std::size_t(it - buttons_.begin());
            if (SelectionBorder* border = borderFor(index); border && border->opacity > 0) {
                if (border->slide)
                    border->slide->stop();
                border->rect = (*it)->geometry();
                overlay_->update();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace glyphora
