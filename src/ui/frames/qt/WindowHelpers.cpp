#include "ui/frames/qt/WindowHelpers.h"

#include "foundation/Logger.h"
#include "ui/frames/ShakePath.h"
#include "ui/base/qt/QtConversions.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QWidget>

#include <optional>
#include <string>

namespace glyphora {

bool windowSystemAllowsMoves()
{
    // Wayland leaves the placement of windows to the compositor.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPropertyAnimation* shakeWindow(QWidget& window, int count, double vigour, double duration)
{
    if (count < 1 || !window.isWindow() || !windowSystemAllowsMoves())
        return nullptr;
    const QPoint origin = window.pos();
    const auto points = shakePath({double(origin.x()), double(origin.y())}, window.width(), count, vigour);
    auto* animation = new QPropertyAnimation(&window, "pos", &window);
    animation->setDuration(int(duration * 1000));
    const double last = double(points.size() - 1);
    for (std::size_t i = 0; i < points.size(); ++i)
        animation->setKeyValueAt(double(i) / last, QPointF(points[i].x, points[i].y).toPoint());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

void logResponderChain(QWidget& window)
{
    Logger::debug({"Responder Chain =========================="});
    for (QWidget* widget = window.focusWidget() ? window.focusWidget() : &window; widget;
         widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        const std::optional<std::string> identifier =
            name.isEmpty() ? std::nullopt : std::optional<std::string>(toUtf8(name));
        Logger::debug({"Responder Chain", std::string(widget->metaObject()->className()), identifier});
        if (widget->isWindow())
            break;
    }
}

namespace {

class EscapeCloser final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The key reaches the window itself only when the focused widget
        // and its parents let it through.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                widget->window()->close();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void closeOnEscape(QWidget& window)
{
    window.installEventFilter(new EscapeCloser(&window));
}

void closeOnEscapeFrom(QWidget& inner)
{
    inner.installEventFilter(new EscapeCloser(&inner));
}

} // namespace glyphora
