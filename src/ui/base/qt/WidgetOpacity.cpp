#include "ui/base/qt/WidgetOpacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace glyphora {

void setWidgetOpacity(QWidget* widget, double opacity)
{
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace glyphora
