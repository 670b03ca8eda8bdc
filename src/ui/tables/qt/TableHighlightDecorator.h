#pragma once
// The thin rounded outline around the rows a context menu, a drag or a
// popover acts on, in place of the style's own highlight. The decorator
// computes the outlines of a set of rows of an item view, draws them through
// its drawer, and can lay a transparent overlay over the view's viewport that
// keeps showing them while a drag or popover is under way (the overlay lets
// every mouse event through and scrolls with the rows it outlines).
//
// Without a border colour the outline takes the current theme's Highlight
// colour each time it is drawn, so it follows a theme change. Main thread only.

#include "foundation/Geometry.h"

#include <QColor>
#include <QModelIndex>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemView;
class QPainter;
class QWidget;

namespace glyphora {

class TableHighlightDecorator {
public:
    class HighlightDrawer {
    public:
        HighlightDrawer(double borderRadius, double borderWidth, std::optional<QColor> borderColor = std::nullopt)
            : borderRadius(borderRadius), borderWidth(borderWidth), borderColor(std::move(borderColor))
        {
        }
        double borderRadius;
        double borderWidth;
        std::optional<QColor> borderColor;

        // The outline colour: the border colour, else the theme's Highlight.
        QColor strokeColor() const;
        // Merged outlines of the rectangles near `dirty`, stroked once.
        void draw(QPainter& painter, const std::vector<Rect>& rects, const QRectF& dirty) const;
        // One row's part of a run of outlined rows.
        void drawRow(QPainter& painter, const QRectF& row, bool joinsBelow, bool joinsAbove) const;
    };

    TableHighlightDecorator(double rowInset, std::shared_ptr<HighlightDrawer> drawer);

    double rowInset() const { return rowInset_; }
    const std::shared_ptr<HighlightDrawer>& drawer() const { return drawer_; }

    // The outline rectangles of the rows (column-0 indexes, in any order), in
    // the viewport's coordinates, top to bottom; rows not shown give none.
    std::vector<Rect> highlightRects(const std::vector<QModelIndex>& rows, const QAbstractItemView& view) const;
    // The same for the rows that pass the test, of those shown: the test is
    // asked of the shown rows and their two neighbours only, so a paint costs
    // the same however many rows are outlined.
    std::vector<Rect> highlightRects(const std::function<bool(const QModelIndex&)>& isOutlined,
                                     const QAbstractItemView& view) const;

    // Lays an overlay outlining the rows over the view's viewport, removing
    // one still attached.
    void attach(const std::vector<QModelIndex>& rows, QAbstractItemView& view);
    // Removes the attached overlay; nothing when there is none.
    void detach();
    QWidget* overlay() const { return overlay_; }
    // Raises the attached overlay above the viewport's other children, when
    // it is one of them.
    void keepOverlayOnTop(QWidget& viewport) const;

private:
    double rowInset_;
    std::shared_ptr<HighlightDrawer> drawer_;
    QPointer<QWidget> overlay_;
};

} // namespace glyphora
