#include "ui/theme/qt/Skinnable.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace glyphora {

void announceThemeChange()
{
    // A widget may rebuild its children as it re-colours: the ones deleted on
    // the way are skipped, the ones made on the way are built in the new theme.
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget* widget : QApplication::allWidgets())
        widgets.emplace_back(widget);
    for (const auto& widget : widgets) {
        if (!widget)
            continue;
        QEvent event(themeChangeEventType());
        QCoreApplication::sendEvent(widget, &event);
        if (widget)
            widget->update();
    }
}

} // namespace glyphora
