#include "ui/drag/qt/InternalDragSource.h"

#include "ui/drag/qt/FontItemMimeData.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <map>

namespace glyphora {

namespace {

// How often the pointer is looked at during a drag, for "dragMoved".
constexpr int movePollMilliseconds = 30;

// The pasteboards of the font drags in progress, by session (main thread).
// A drag runs in a nested loop, so a second source may start one meanwhile.
std::map<std::int64_t, QPointer<QMimeData>>& runningDrags()
{
    static std::map<std::int64_t, QPointer<QMimeData>> drags;
    return drags;
}

std::int64_t nextDragSession()
{
    static std::int64_t next = 1;
    return next++;
}

// Notes an Escape press during a drag. The drag's own loop filters the
// application's events too and swallows Escape; a filter installed later is
// asked first, so the watcher is installed again once the drag runs.
class EscapeWatcher final : public QObject {
public:
    bool escaped = false;

    void install()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escaped = true;
        return false;
    }
};

} // namespace

bool allowsInternalDrop(const QObject* source)
{
    const auto* internal = dynamic_cast<const InternalDragSource*>(source);
    return !internal || internal->allowsInternalDrop();
}

bool allowsInternalDrop(const QDropEvent& event)
{
    return allowsInternalDrop(event.source());
}

bool fontDragAllowsInternalDrop(Qt::KeyboardModifiers modifiers)
{
    return !(modifiers.testFlag(Qt::ShiftModifier) && modifiers.testFlag(Qt::AltModifier));
}

DragOperation toDragOperation(Qt::DropAction action)
{
    switch (action & Qt::ActionMask) {
    case Qt::CopyAction:
        return DragOperations::copy;
    case Qt::MoveAction:
        return DragOperations::move;
    case Qt::LinkAction:
        return DragOperations::link;
    default:
        return DragOperations::none;
    }
}

FontDragSource::FontDragSource(QObject* parent, std::shared_ptr<TimedQueue> queue)
    : QObject(parent),
      modifiers_([] { return QGuiApplication::queryKeyboardModifiers(); }),
      executor_([](QDrag& drag, Qt::DropActions actions) { return drag.exec(actions); }), qtRunsDrags_(true),
      completion_(this, std::move(queue))
{
}

FontDragSource::~FontDragSource() = default;

bool FontDragSource::allowsInternalDrop() const
{
    return fontDragAllowsInternalDrop(modifiers_());
}

Qt::DropAction FontDragSource::drag(const std::vector<FontItemDescriptor>& items, const QPixmap& image,
                                    Qt::DropActions actions)
{
    Payload payload;
    if (makePayload_)
        payload = makePayload_(items, modifiers_());
    QMimeData* mimeData = payload.mimeData;
    if (!mimeData) {
        mimeData = new QMimeData;
        setFontItems(*mimeData, items);
    }
    // The drag object outlives exec(): on X11 a receiver asks for the data
    // after the drop, and Qt answers from this object until the receiver
    // says it is finished, then deletes it. Only a drag that Qt did not run
    // is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData);
    if (!payload.image.isNull()) {
        drag->setPixmap(payload.image);
        drag->setHotSpot(payload.hotSpot);
    } else if (!image.isNull()) {
        drag->setPixmap(image);
    }

    const std::int64_t session = nextDragSession();
    runningDrags()[session] = mimeData;
    completion_.sessionStarted(session);
    // QDrag reports no moves of its own: the pointer is polled while the
    // drag's loop runs.
    EscapeWatcher escape;
    escape.install();
    bool watching = false;
    QTimer poll;
    QPoint last = QCursor::pos();
    poll.setInterval(movePollMilliseconds);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!watching) {
            watching = true;
            escape.install();
        }
        const QPoint now = QCursor::pos();
        if (now == last)
            return;
        last = now;
        completion_.sessionMoved(now.x(), now.y());
        if (payload.moved)
            payload.moved(*drag, now);
    });
    poll.start();
    const Qt::DropAction result = executor_(*drag, actions);
    poll.stop();
    qApp->removeEventFilter(&escape);
    if (payload.ended)
        payload.ended(FontDragEnd{result, QCursor::pos(), escape.escaped, mimeData});
    runningDrags().erase(session);
    if (!qtRunsDrags_)
        drag->deleteLater();
    completion_.sessionEnded(session, toDragOperation(result));
    return result;
}

FontDragSource* FontDragSource::of(const QDropEvent& event)
{
    return qobject_cast<FontDragSource*>(event.source());
}

std::vector<std::string> FontDragSource::draggedFontIDs(std::int64_t session)
{
    const auto found = runningDrags().find(session);
    if (found == runningDrags().end() || !found->second)
        return {};
    return fontItemIDs(found->second);
}

} // namespace glyphora
