#include "ui/qt/QtWindowList.h"

#include "ui/qt/PasteboardTypes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <memory>

namespace glyphora {

std::int32_t QtWindowList::ownPid() const
{
    return static_cast<std::int32_t>(QCoreApplication::applicationPid());
}

std::vector<nlohmann::json> QtWindowList::windowInfos(bool)
{
    std::vector<nlohmann::json> infos;
    QWidget* active = QApplication::activeWindow();
    const auto add = [&](QWidget* w) {
        const QRect frame = w->frameGeometry();
        infos.push_back({{"windowNumber", static_cast<std::int64_t>(w->winId())},
                         {"bounds", {{"X", frame.x()}, {"Y", frame.y()}, {"Width", frame.width()}, {"Height", frame.height()}}},
                         {"pid", ownPid()},
                         {"layer", WindowLevel::normal},
                         {"ownerName", QCoreApplication::applicationName().toStdString()}});
    };
    if (active)
        add(active);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != active && w->isVisible() && w->internalWinId())
            add(w);
    return infos;
}

std::int64_t QtWindowList::windowNumberAt(Point screenPoint)
{
    QWidget* top = QApplication::topLevelAt(QPoint(static_cast<int>(screenPoint.x), static_cast<int>(screenPoint.y)));
    return top ? static_cast<std::int64_t>(top->winId()) : 0;
}

std::optional<std::string> QtWindowList::programIdentifier(std::int32_t pid)
{
    if (pid != ownPid())
        return std::nullopt;
    return QCoreApplication::applicationName().toStdString();
}

void waitForWindow(WindowListSource& source, const std::string& identifier, bool aboveMainWindow, int maxTicks,
                   std::function<void(WindowWaitResult)> completion, QObject* context)
{
    auto* timer = new QTimer(context);
    timer->setInterval(timerTickMilliseconds);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [&source, identifier, aboveMainWindow, maxTicks, completion = std::move(completion), timer, ticks] {
                         std::optional<WindowWaitResult> outcome;
                         for (const ExternalWindow& window : source.all(aboveMainWindow))
                             if (source.programIdentifier(window.pid) == identifier) {
                                 outcome = window;
                                 break;
                             }
                         if (!outcome && *ticks >= maxTicks)
                             outcome = TimerError::timeout;
                         if (!outcome) {
                             ++*ticks;
                             return;
                         }
                         timer->stop();
                         timer->deleteLater();
                         completion(std::move(*outcome));
                     });
    timer->start();
}

} // namespace glyphora
