#pragma once
// The zone on which a font is dropped onto a text block: a font drag from the
// program's lists (our font-item format) over it shows a frame, and a drop
// hands the first dragged font's descriptor to the owner. Holding Shift and
// Alt together refuses the drag (the lists' own rule for their drags).

#include "ui/drag/FontItemDescriptor.h"

#include <QWidget>

#include <functional>

namespace glyphora {

class TextBlockDropView : public QWidget {
    Q_OBJECT
public:
    explicit TextBlockDropView(QWidget* parent = nullptr);

    // Whether drops are taken at all (the owner's say).
    bool canDrop = true;
    void setHighlighted(bool highlighted);
    bool isDropping() const { return dropping_; }

    std::function<void(const FontItemDescriptor&)> onDrop;
    std::function<void(bool)> onDropHover;

    // A font drag is refused while Shift and Alt are both held.
    static bool acceptsFontDrag(Qt::KeyboardModifiers modifiers);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setDropping(bool dropping);

    bool dropping_ = false;
    bool highlighted_ = false;
};

} // namespace glyphora
