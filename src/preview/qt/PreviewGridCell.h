#pragma once
// The preview cell as a cell of a virtualised grid (ui/grid/qt/GridView): the
// grid places and pools it, and its clicks reach the grid's cell delegate
// with the modifiers of the release (the preview cell's own pointer handling
// decides what a click is), as do clicks on its activation badge and drags
// of its font. The grid's reveal fades it in and slides it into place.
// Main thread only.

#include "preview/qt/PreviewCell.h"
#include "ui/grid/AnimatableCell.h"
#include "ui/grid/qt/GridCell.h"

namespace glyphora {

class PreviewGridCell : public PreviewCell, public GridCell, public AnimatableCell, private PreviewCellDelegate {
    Q_OBJECT

public:
    explicit PreviewGridCell(std::unique_ptr<PreviewImageSource> source, QWidget* parent = nullptr);

    QWidget& view() override { return *this; }
    // Drops the selection look of the old index.
    void prepareForReuse() override { PreviewCell::prepareForReuse(); }
    // A screen reader hears the font's name (a family's name for a family
    // cell) and whether the grid's selection holds the cell.
    QString accessibleName() const override;
    std::optional<bool> accessibleSelection() const override;

    // AnimatableCell: the whole cell, preview included, fades and slides.
    void reveal(double duration, double delay, double dx, double dy) override;
    void stopAnimations() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void previewCellClicked(bool shift) override;
    void previewCellRightClicked() override;
    void previewCellActivationClicked() override { notifyActivationClick(); }
    void previewCellActivationShiftClicked() override { notifyActivationShiftClick(); }
    void previewCellActionClicked() override { notifyActionClick(); }
    void previewCellDragStarted(Point) override { notifyDragStarted(); }

    Qt::KeyboardModifiers modifiers_;
    QPoint pressPosition_;
};

} // namespace glyphora
