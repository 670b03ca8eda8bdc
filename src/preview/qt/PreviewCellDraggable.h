#pragma once
// A cell of the character grid: one rendered character or glyph, without
// title, buttons, indicators or hover feedback. A click, a right click (the
// right button; Ctrl stands for Command) and a drag of more than 5 points
// go to the owner, which drags the character out. A click into an inactive
// window is an ordinary click. Main thread only.

#include "preview/PreviewCellPointer.h"
#include "preview/qt/PreviewCellLight.h"

namespace glyphora {

class PreviewCellDraggable : public PreviewCellLight {
    Q_OBJECT

public:
    explicit PreviewCellDraggable(std::unique_ptr<PreviewImageSource> source, QWidget* parent = nullptr);

    void setDelegate(DraggableCellPointer::Delegate* delegate) { pointer_.setDelegate(delegate); }
    void setValid(bool valid) { pointer_.setValid(valid); }
    void prepareForReuse() { pointer_.prepareForReuse(); }
    const DraggableCellPointer& pointer() const { return pointer_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    DraggableCellPointer pointer_;
};

} // namespace glyphora
