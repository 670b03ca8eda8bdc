#include "fileops/qt/CharacterDragger.h"

#include "fileops/PreviewExporter.h"
#include "fileops/qt/CharacterDragData.h"
#include "fileops/qt/DragPlace.h"
#include "platform/facilities/scripting/ExternalDragDestination.h"
#include "ui/drag/qt/DragWindows.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace glyphora {

namespace {

// How often the pointer and the keys are looked at during a drag: QDrag
// reports no moves of its own.
constexpr int followMilliseconds = 30;

// Refuses the drag to every widget of the program while it runs.
class InternalDropRefusal final : public QObject {
public:
    explicit InternalDropRefusal(const QMimeData* data) : data_(data) { qApp->installEventFilter(this); }
    ~InternalDropRefusal() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() != data_)
                return false;
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
            return true;
        }
        default: return false;
        }
    }

private:
    const QMimeData* data_;
};

} // namespace

CharacterDragger::CharacterDragger(QObject* parent)
    : QObject(parent), modifiers_([] { return QGuiApplication::queryKeyboardModifiers(); })
{
}

CharacterDragger::~CharacterDragger() = default;

void CharacterDragger::setModifierReader(std::function<Qt::KeyboardModifiers()> reader)
{
    modifiers_ = reader ? std::move(reader) : [] { return QGuiApplication::queryKeyboardModifiers(); };
}

Qt::DropAction CharacterDragger::drag(const CharacterExportRequest& request, const QPixmap& image,
                                      std::optional<QPoint> hotSpot)
{
    const auto altHeld = [this] { return modifiers_().testFlag(Qt::AltModifier); };
    auto* data = new CharacterDragData(request, PreviewExporter::exportTypes(altHeld()));
    const QPointer<CharacterDragData> following(data);
    // The drag object outlives exec() on X11, where a receiver asks for the
    // data after the drop: Qt deletes a drag it ran, this deletes the others.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    if (!image.isNull())
        drag->setPixmap(image);
    if (hotSpot)
        drag->setHotSpot(*hotSpot);

    // A new classifier for each drag, over the list in place now.
    ExternalDragDestination classifier(dragWindowList());
    const auto follow = [&](QPoint point) {
        const FontDragRules::Place place = dragPlace(classifier, point);
        if (following)
            following->follow(PreviewExporter::exportTypes(altHeld()),
                              place.destination != FontDragRules::Destination::intern);
        return place;
    };
    QPoint last = QCursor::pos();
    Qt::KeyboardModifiers lastKeys = modifiers_();
    follow(last);
    QTimer poll;
    poll.setInterval(followMilliseconds);
    connect(&poll, &QTimer::timeout, this, [&] {
        const QPoint now = QCursor::pos();
        const Qt::KeyboardModifiers keys = modifiers_();
        if (now == last && keys == lastKeys)
            return;
        last = now;
        lastKeys = keys;
        follow(now);
    });
    Qt::DropAction result = Qt::IgnoreAction;
    {
        const InternalDropRefusal refusal(data);
        poll.start();
        result = executor_ ? executor_(*drag) : drag->exec(Qt::CopyAction);
        poll.stop();
    }
    // At the drop: what the receiver there reads (on X11 it asks after this).
    lastDrop_ = follow(QCursor::pos());
    if (executor_)
        drag->deleteLater();
    return result;
}

} // namespace glyphora
