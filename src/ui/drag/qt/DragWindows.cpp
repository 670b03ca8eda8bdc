#include "ui/drag/qt/DragWindows.h"

#include "platform/facilities/scripting/WindowSystem.h"
#include "platform/facilities/scripting/X11WindowList.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

namespace glyphora {

namespace {

double ratio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

std::shared_ptr<WindowListSource>& installed()
{
    static std::shared_ptr<WindowListSource> source;
    return source;
}

std::shared_ptr<WindowListSource> desktopList()
{
    // One connection for the program's life, made on the first drag.
    static const std::shared_ptr<WindowListSource> desktop = []() -> std::shared_ptr<WindowListSource> {
        if (windowsystem::isX11())
            if (std::shared_ptr<WindowListSource> x11 = X11WindowList::connect())
                return x11;
        return std::make_shared<QtWindowList>();
    }();
    return desktop;
}

} // namespace

std::int32_t QtWindowList::ownPid() const
{
    return static_cast<std::int32_t>(QCoreApplication::applicationPid());
}

std::vector<ExternalWindow> QtWindowList::windows()
{
    std::vector<ExternalWindow> list;
    QWidget* active = QApplication::activeWindow();
    const double scale = ratio();
    const auto add = [&](QWidget* w) {
        const QRect frame = w->frameGeometry();
        ExternalWindow window;
        window.pid = ownPid();
        window.windowNumber = static_cast<std::int64_t>(w->winId());
        window.frame = {{frame.x() * scale, frame.y() * scale}, {frame.width() * scale, frame.height() * scale}};
        window.owner = QCoreApplication::applicationName().toStdString();
        list.push_back(std::move(window));
    };
    if (active && active->isVisible())
        add(active);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != active && w->isVisible() && w->internalWinId())
            add(w);
    return list;
}

std::int64_t QtWindowList::windowNumberAt(Point point)
{
    const double scale = ratio();
    QWidget* top = QApplication::topLevelAt(QPoint(static_cast<int>(point.x / scale), static_cast<int>(point.y / scale)));
    return top ? static_cast<std::int64_t>(top->winId()) : 0;
}

std::shared_ptr<WindowListSource> dragWindowList()
{
    if (const auto& own = installed())
        return own;
    return desktopList();
}

void setDragWindowList(std::shared_ptr<WindowListSource> source) { installed() = std::move(source); }

Point dragPoint(QPoint logical)
{
    const double scale = ratio();
    return {logical.x() * scale, logical.y() * scale};
}

} // namespace glyphora
