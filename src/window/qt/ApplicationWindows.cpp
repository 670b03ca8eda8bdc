#include "window/qt/ApplicationWindows.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace glyphora {

std::vector<WindowState> applicationWindowStates()
{
    std::vector<WindowState> states;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        WindowState state;
        state.identifier = widget->objectName().isEmpty()
                               ? std::string(widget->metaObject()->className())
                               : widget->objectName().toStdString();
        state.visible = widget->isVisible() && !widget->isMinimized();
        state.minimized = widget->isMinimized();
        state.isPanel = type == Qt::Tool;
        state.isStatusLevel = widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (widget->isVisible() || widget->isMinimized())
            if (QScreen* screen = widget->screen())
                state.screenName = screen->name().toStdString();
        states.push_back(std::move(state));
    }
    return states;
}

bool applicationIsHidden()
{
    return isApplicationHidden(applicationWindowStates());
}

void checkShouldTerminateAfterLastWindowClosed(bool applicationHidden)
{
    std::vector<std::string> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->name().toStdString());
    const auto windows = applicationWindowStates();
    LogItems items = describeApplicationState(applicationHidden, screens, windows);
    if (isLastWindowCloseUnexpected(applicationHidden, windows)) {
        items.insert(items.begin(), LogItem("[EX2511] Unexpected last window closed"));
        Support::logger().error(items);
    } else {
        items.insert(items.begin(), LogItem("[EX2511] Terminate last window closed"));
        Support::logger().debug(items);
    }
}

} // namespace glyphora
