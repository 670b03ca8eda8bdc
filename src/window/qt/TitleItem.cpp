#include "window/qt/TitleItem.h"

#include "ui/timing/qt/AnimationCurves.h"
#include "ui/timing/qt/Animator.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/controls/qt/Label.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/WidgetOpacity.h"
#include "window/MainViewTitle.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

namespace glyphora {

namespace {

constexpr double slideDistance = 20;
constexpr double changeDuration = 0.4;
constexpr int iconGap = 3;

void setTextColor(Label* label, const SRGBColor& color)
{
    if (label)
        label->setTextColor(toQColor(color));
}

QPixmap tintedIcon(const ImageResource& icon, const SRGBColor& color)
{
    return QPixmap::fromImage(ImageResourceCache::shared().image(icon, toQColor(color)));
}

} // namespace

TitleItem::TitleItem(QWidget* parent) : QWidget(parent), animator_(new Animator(this))
{
    setObjectName(QLatin1String(identifier));
    setMinimumWidth(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

TitleItem::~TitleItem() = default;

void TitleItem::setTitle(const QString& title, RouteTransition transition)
{
    const TitleDisplay display = TitleDisplay::of(toUtf8(title));
    std::optional<ImageResource> icon;
    if (display.showsTagIcon)
        icon = ImageResource::hashtagMiniTemplate;
    const Theme& theme = Theme::current();

    Shown incoming;
    incoming.text = toQString(display.text);
    incoming.label = new Label(incoming.text, Label::Variant::header, this);
    incoming.label->setFont(kitFont(maxSize, QFont::Medium));
    incoming.label->setTextFormat(Qt::PlainText);
    setTextColor(incoming.label, theme.Action);
    if (icon) {
        incoming.image = new QLabel(this);
        incoming.image->setPixmap(tintedIcon(*icon, theme.LabelAction));
        incoming.image->adjustSize();
    }

    const double offset = transition == RouteTransition::push ? slideDistance
                          : transition == RouteTransition::pop ? -slideDistance
                                                               : 0;
    // The label before this one leaves from wherever it is; one still
    // leaving from an earlier change goes at once.
    removeShown(leaving_);
    leaving_ = current_;
    current_ = incoming;
    titleIcon_ = icon;
    currentText_ = incoming.text;

    current_.verticalOffset = offset - 1;
    layoutShown(current_);
    setShownOpacity(current_, 0);
    current_.label->show();
    if (current_.image)
        current_.image->show();

    const double leavingStart = leaving_.verticalOffset;
    animator_->run(
        animationDuration(changeDuration) / 1000.0, AnimationCurves::standard(),
        [this, offset, leavingStart](double progress) {
            current_.verticalOffset = (offset - 1) + (-1 - (offset - 1)) * progress;
            layoutShown(current_);
            setShownOpacity(current_, progress);
            if (leaving_.label) {
                leaving_.verticalOffset = leavingStart + ((-1 - offset) - leavingStart) * progress;
                layoutShown(leaving_);
                setShownOpacity(leaving_, 1 - progress);
            }
        },
        [this, left = leaving_]() mutable {
            removeShown(left);
            if (leaving_.label == left.label)
                leaving_ = Shown();
        });
}

void TitleItem::updateAppearance(const Theme& theme)
{
    setTextColor(current_.label, isActive_ ? theme.Action : theme.ActionDisabled);
    if (current_.image) {
        if (titleIcon_)
            current_.image->setPixmap(tintedIcon(*titleIcon_, theme.LabelAction));
        else
            current_.image->clear();
    }
}

void TitleItem::updateCenterConstraint(double x)
{
    const double middle = mapTo(window(), QPointF(width() / 2.0, 0)).x();
    const double d = middle - x;
    centerConstant_ = isRightToLeft() ? d : -d;
    layoutShown(current_);
    layoutShown(leaving_);
}

void TitleItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutShown(current_);
    layoutShown(leaving_);
}

bool TitleItem::event(QEvent* event)
{
    // After the labels have taken their own colours for the new theme.
    if (isThemeChange(event))
        QMetaObject::invokeMethod(
            this, [this] { updateAppearance(Theme::current()); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

void TitleItem::layoutShown(Shown& shown)
{
    Label* label = shown.label;
    if (!label)
        return;
    const int iconWidth = shown.image ? shown.image->width() + iconGap : 0;
    const double available = std::max(10, width() - iconWidth);
    // The font shrinks to fit, then the text truncates in the middle.
    label->setText(shown.text);
    label->fitFont(available, minSize, maxSize);
    const QFontMetrics metrics(label->font());
    if (metrics.horizontalAdvance(shown.text) > available)
        label->setText(metrics.elidedText(shown.text, Qt::ElideMiddle, int(available)));
    label->adjustSize();
    const int labelWidth = std::min(label->width(), int(available));

    // The centring gives way before the label leaves the item.
    const bool rightToLeft = isRightToLeft();
    const double centre = width() / 2.0 + (rightToLeft ? -centerConstant_ : centerConstant_);
    double left = centre - labelWidth / 2.0;
    const double minLeft = rightToLeft ? 0 : iconWidth;
    const double maxLeft = width() - labelWidth - (rightToLeft ? iconWidth : 0);
    left = std::clamp(left, minLeft, std::max(minLeft, maxLeft));
    const double top = height() / 2.0 + shown.verticalOffset - label->height() / 2.0;
    label->setGeometry(qRound(left), qRound(top), labelWidth, label->height());
    if (shown.image) {
        const int imageX = rightToLeft ? label->geometry().right() + 1 + iconGap
                                       : label->x() - iconGap - shown.image->width();
        shown.image->move(imageX, label->y() + (label->height() - shown.image->height()) / 2);
    }
}

void TitleItem::setShownOpacity(const Shown& shown, double opacity)
{
    setWidgetOpacity(shown.label, opacity);
    setWidgetOpacity(shown.image, opacity);
}

void TitleItem::removeShown(Shown& shown)
{
    delete shown.label.data();
    delete shown.image.data();
    shown = Shown();
}

} // namespace glyphora
