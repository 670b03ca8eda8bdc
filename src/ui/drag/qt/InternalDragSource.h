#pragma once
// Whether the program's own drop targets may take a drag. Drag sources of
// the program adopt InternalDragSource and answer each time they are asked;
// a drag from another program, or from a source that does not adopt it, is
// allowed. Targets ask on every drag enter and move, so the answer follows
// the modifier keys during the drag. Main thread only.
//
// The font drag source (FontDragSource) allows it unless Shift and Alt are
// held together: that pair drags fonts out to other programs only.

#include "ui/drag/DragCompletion.h"
#include "ui/drag/FontItemDescriptor.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDrag;
class QMimeData;
class QDropEvent;

namespace glyphora {

class InternalDragSource {
public:
    virtual ~InternalDragSource() = default;
    virtual bool allowsInternalDrop() const = 0;
};

// The rule for a drag whose source object is `source` (none for a drag
// from another program).
bool allowsInternalDrop(const QObject* source);
bool allowsInternalDrop(const QDropEvent& event);
// The font drag source's answer for the keys held.
bool fontDragAllowsInternalDrop(Qt::KeyboardModifiers modifiers);

DragOperation toDragOperation(Qt::DropAction action);

// The source of font drags: runs a drag of font item descriptors, announces
// it ("dragStarted", "dragMoved", "dragStopped") and takes the drop result
// promise of the drop target that took it.
// How a font drag ended, for whoever made its payload: the session's own
// result (Qt::IgnoreAction when nothing took the drop), where the pointer
// was, whether Escape was pressed during the drag, and its data (alive for
// the call).
struct FontDragEnd {
    Qt::DropAction result = Qt::IgnoreAction;
    QPoint point;
    bool escaped = false;
    const QMimeData* data = nullptr;
};

class FontDragSource : public QObject, public InternalDragSource {
    Q_OBJECT

public:
    // What one drag carries and shows, when someone other than the source
    // makes it: the data (handed to the drag, which owns it from then on)
    // and the image with its hot spot. No data: the plain descriptors; no
    // image: the caller's.
    struct Payload {
        QMimeData* mimeData = nullptr;
        QPixmap image;
        QPoint hotSpot;
        // Follow the drag: each move of the pointer (screen position), and
        // its end, before "dragStopped". Main thread.
        std::function<void(QDrag&, QPoint)> moved;
        std::function<void(const FontDragEnd&)> ended;
    };
    // Makes the payload of a drag of the descriptors, given the keys held
    // as it starts.
    using PayloadMaker = std::function<Payload(const std::vector<FontItemDescriptor>&, Qt::KeyboardModifiers)>;

    explicit FontDragSource(QObject* parent = nullptr, std::shared_ptr<TimedQueue> queue = TimedQueue::main());
    ~FontDragSource() override;

    bool allowsInternalDrop() const override;
    // The keys held now; the application's keyboard state unless a test
    // replaces it.
    void setModifierReader(std::function<Qt::KeyboardModifiers()> reader) { modifiers_ = std::move(reader); }
    // How a drag is run; QDrag::exec unless a test replaces it.
    void setExecutor(std::function<Qt::DropAction(QDrag&, Qt::DropActions)> executor)
    {
        executor_ = std::move(executor);
        qtRunsDrags_ = false;
    }

    void setPayloadMaker(PayloadMaker maker) { makePayload_ = std::move(maker); }

    DragCompletion& completion() { return completion_; }

    // Runs one drag of the descriptors (blocking, in a nested event loop)
    // and returns the session's own result.
    Qt::DropAction drag(const std::vector<FontItemDescriptor>& items, const QPixmap& image, Qt::DropActions actions);

    // The font drag source of a drop, or none.
    static FontDragSource* of(const QDropEvent& event);

    // The font ids on the pasteboard of a font drag still in progress (the
    // session of its "dragStarted"); empty for a session that has ended or
    // that no font drag source of this process runs. Session numbers are
    // unique in the process.
    static std::vector<std::string> draggedFontIDs(std::int64_t session);

private:
    std::function<Qt::KeyboardModifiers()> modifiers_;
    std::function<Qt::DropAction(QDrag&, Qt::DropActions)> executor_;
    // Whether QDrag::exec runs the drags (Qt then deletes each drag object).
    bool qtRunsDrags_ = false;
    PayloadMaker makePayload_;
    DragCompletion completion_;
};

} // namespace glyphora
