#include "window/qt/TyperKeyInput.h"

#include "ui/base/qt/QtConversions.h"

#include <QKeyEvent>
#include <QWidget>

namespace glyphora {

SequentialTyper::KeyInput typerKeyInput(const QKeyEvent& event)
{
    return SequentialTyper::KeyInput{toUtf8(event.text()), event.modifiers().testFlag(Qt::AltModifier)};
}

TyperKeyFilter::TyperKeyFilter(QWidget& view, std::function<void(const std::string& sequence)> action,
                               std::shared_ptr<TimedQueue> queue)
    : view_(&view), typer_(std::move(action), throttle, resetDelay, std::move(queue))
{
    view.installEventFilter(this);
}

bool TyperKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Ctrl or Meta with a key is a command even where the key types text.
        if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        return typer_.interpretKeyEvent(typerKeyInput(key));
    }
    return false;
}

} // namespace glyphora
