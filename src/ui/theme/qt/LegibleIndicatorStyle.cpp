#include "ui/theme/qt/LegibleIndicatorStyle.h"

#include "ui/theme/qt/LegibleColours.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace glyphora {

LegibleIndicatorStyle::LegibleIndicatorStyle() : QProxyStyle(nullptr) {}

QColor LegibleIndicatorStyle::outlineColour(const QPalette& palette)
{
    // Half way from the window colour to the text: a quiet line, then pushed
    // out until it reads on whichever of the window and list colours lies
    // nearer to it.
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::WindowText);
    QColor quiet = window;
    quiet.setRgbF(float((window.redF() + text.redF()) / 2), float((window.greenF() + text.greenF()) / 2),
                  float((window.blueF() + text.blueF()) / 2));
    const bool darkWindow = window.lightnessF() < 0.5;
    // The background nearer the text's side is the harder one to stand out on.
    const QColor harder =
        darkWindow ? (window.lightnessF() > base.lightnessF() ? window : base)
                   : (window.lightnessF() < base.lightnessF() ? window : base);
    return legibleOn(quiet, harder);
}

void LegibleIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox;
    const bool round = element == PE_IndicatorRadioButton;
    if ((!box && !round) || !option || !painter || !painter->isActive())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    const bool keyboardFocus = option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
    const QColor outline = keyboardFocus ? option->palette.color(QPalette::Highlight) : outlineColour(option->palette);
    if (box) {
        // The box as the desktop style lays it out: the option's rectangle
        // less one pixel, on half pixels.
        painter->translate(0.5, 0.5);
        painter->setPen(QPen(outline, 1));
        painter->drawRect(QRectF(option->rect.adjusted(0, 0, -1, -1)));
    } else {
        // The circle as the desktop style lays it out: centred one pixel
        // down and right of the rectangle's centre, its radius half the
        // width rounded up to an odd diameter, less one. A smoothed one-pixel
        // circle covers no pixel whole and would read fainter than the box's
        // line of the same colour; half a pixel more covers its outer pixels.
        const int width = option->rect.width();
        const qreal radius = (width + (width + 1) % 2) / 2.0 - 1;
        painter->setPen(QPen(outline, 1.5));
        painter->drawEllipse(QPointF(option->rect.center() + QPoint(1, 1)), radius, radius);
    }
    painter->restore();
}

void installLegibleIndicatorStyle()
{
    if (dynamic_cast<LegibleIndicatorStyle*>(QApplication::style()))
        return;
    // The application takes the proxy, and the proxy the style below it.
    QApplication::setStyle(new LegibleIndicatorStyle);
}

} // namespace glyphora
