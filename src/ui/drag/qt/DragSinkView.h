#pragma once
// A drop target for fonts dragged inside the program: it lights up in the
// theme's SinkHighlight colour while droppable fonts are over it and hands
// the dropped font ids, whether Alt is held and the drop point to onDrop.
// The promise onDrop returns goes to the font drag source, whose drag ends
// when the promise is fulfilled. Drags whose source declines internal drops
// (see InternalDragSource) are refused, and so are drags of other programs:
// font ids from outside would change the library, so only a drag that this
// process runs (one with a source object) may drop. Subclasses adjust the
// offered operation. Main thread.

#include "ui/drag/DropResult.h"
#include "ui/base/qt/ContainerView.h"

#include <QColor>
#include <QPoint>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;

namespace glyphora {

class DragSinkView : public ContainerView {
public:
    using DropHandler = std::function<std::optional<DropResultPromise>(
        const std::vector<std::string>& fontIDs, bool altHeld, const QPoint& inWindow)>;

    explicit DragSinkView(QWidget* parent = nullptr);

    QColor highlightColor;
    std::function<void()> onDragEnter;
    std::function<void()> onDragExit;
    DropHandler onDrop;
    // The object that runs the drag, none for a drag of another program:
    // QDropEvent::source() unless a test replaces it.
    std::function<QObject*(const QDropEvent&)> dragSourceOf;

    bool isDropping() const { return isDropping_; }
    // The operation offered to the drag now (none while refused).
    DragOperation offeredOperation() const { return offered_; }

protected:
    // The operation offered on entering / moving, from this view's own answer.
    virtual DragOperation enteredOperation(DragOperation base) const { return base; }
    virtual DragOperation updatedOperation(DragOperation base) const { return base; }

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool mayDrop(const QDropEvent& event) const;
    void setHighlighted(bool highlighted);
    void offer(QDropEvent& event, DragOperation operation);

    bool isDropping_ = false;
    DragOperation offered_ = DragOperations::none;
};

} // namespace glyphora
