#include "ui/qt/LegibleIndicatorStyle.h"

#include "ui/qt/LegibleColours.h"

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
    if (element != PE_IndicatorCheckBox || !option || !painter || !painter->isActive())
        return;
    // The box as the desktop style lays it out: the option's rectangle less
    // one pixel, on half pixels.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->translate(0.5, 0.5);
    painter->setBrush(Qt::NoBrush);
    const bool keyboardFocus = option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange);
    painter->setPen(QPen(keyboardFocus ? option->palette.color(QPalette::Highlight) : outlineColour(option->palette), 1));
    painter->drawRect(QRectF(option->rect.adjusted(0, 0, -1, -1)));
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
