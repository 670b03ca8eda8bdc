#pragma once
// A cell of the characters grid: one rendered character or glyph that the
// grid places and pools. A click, a right click and a drag go to the grid's
// cell delegate (the Characters tab); the reveal fades it in. Main thread only.

#include "preview/qt/PreviewCellDraggable.h"
#include "ui/grid/AnimatableCell.h"
#include "ui/grid/qt/GridCell.h"

namespace glyphora {

class CharacterGridCell : public PreviewCellDraggable,
                          public GridCell,
                          public AnimatableCell,
                          private DraggableCellPointer::Delegate {
    Q_OBJECT

public:
    explicit CharacterGridCell(std::unique_ptr<PreviewImageSource> source, QWidget* parent = nullptr);

    QWidget& view() override { return *this; }
    void prepareForReuse() override { PreviewCellDraggable::prepareForReuse(); }
    // A screen reader hears what the tool tip tells: the character's name, or the glyph's.
    QString accessibleName() const override { return toolTip(); }
    void reveal(double duration, double delay, double dx, double dy) override;
    void stopAnimations() override;
    // The cell the tab's keys act on (Ctrl+C copies its character): framed.
    bool isCurrent() const { return current_; }
    void setCurrent(bool current);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void draggableCellClicked() override { notifyClick(modifiers_); }
    void draggableCellRightClicked() override { notifyRightClick(pressPosition_); }
    void draggableCellDragStarted(Point) override { notifyDragStarted(); }

    Qt::KeyboardModifiers modifiers_;
    QPoint pressPosition_;
    bool current_ = false;
};

} // namespace glyphora
