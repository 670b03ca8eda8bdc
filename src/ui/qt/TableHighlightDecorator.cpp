#include "ui/qt/TableHighlightDecorator.h"

#include "ui/TableHighlightGeometry.h"
#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>
#include <QWidget>

#include <algorithm>

namespace glyphora {

namespace {

QRectF toQRect(const Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

Rect fromQRect(const QRectF& r) { return {{r.x(), r.y()}, {r.width(), r.height()}}; }

std::vector<Rect> rowOutlines(const std::vector<QModelIndex>& rows, const QAbstractItemView& view, double rowInset)
{
    std::vector<Rect> rowRects;
    const QWidget* viewport = view.viewport();
    for (const QModelIndex& row : rows) {
        // The row's first shown cell: the first column may be hidden.
        QRect cell;
        const int columns = row.model() ? row.model()->columnCount(row.parent()) : 0;
        for (int column = 0; column < columns && !cell.isValid(); ++column)
            cell = view.visualRect(row.siblingAtColumn(column));
        if (!cell.isValid())
            continue;
        // The whole row: across the viewport, as tall as its first cell.
        rowRects.push_back({{0, double(cell.y())}, {double(viewport->width()), double(cell.height())}});
    }
    std::sort(rowRects.begin(), rowRects.end(), [](const Rect& a, const Rect& b) { return a.origin.y < b.origin.y; });
    return TableHighlightGeometry::highlightRects(rowRects, rowInset);
}

// Outlines the rows it was made for, wherever they have scrolled to; as big as
// the viewport it covers and transparent for the mouse.
class HighlightOverlay : public QWidget {
public:
    HighlightOverlay(QAbstractItemView& view, const std::vector<QModelIndex>& rows,
                     std::shared_ptr<TableHighlightDecorator::HighlightDrawer> drawer, double rowInset)
        : QWidget(view.viewport()), view_(&view), drawer_(std::move(drawer)), rowInset_(rowInset)
    {
        for (const auto& row : rows)
            rows_.emplace_back(row);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(view.viewport()->rect());
        view.viewport()->installEventFilter(this);
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!view_)
            return;
        std::vector<QModelIndex> rows;
        for (const auto& row : rows_)
            if (row.isValid())
                rows.push_back(row);
        QPainter painter(this);
        drawer_->draw(painter, rowOutlines(rows, *view_, rowInset_), rect());
    }

private:
    QPointer<QAbstractItemView> view_;
    std::vector<QPersistentModelIndex> rows_;
    // Shared with the decorator, so all its overlays draw in one style.
    std::shared_ptr<TableHighlightDecorator::HighlightDrawer> drawer_;
    double rowInset_;
};

} // namespace

QColor TableHighlightDecorator::HighlightDrawer::strokeColor() const
{
    return borderColor.value_or(toQColor(Theme::current().Highlight));
}

void TableHighlightDecorator::HighlightDrawer::draw(QPainter& painter, const std::vector<Rect>& rects,
                                                    const QRectF& dirty) const
{
    const auto merged = TableHighlightGeometry::mergedOutlines(rects, fromQRect(dirty));
    if (merged.empty())
        return;
    QPainterPath path;
    for (const Rect& outline : merged)
        path.addRoundedRect(toQRect(TableHighlightGeometry::strokeRect(outline, borderWidth)), borderRadius,
                            borderRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(strokeColor(), borderWidth));
    painter.drawPath(path);
    painter.restore();
}

void TableHighlightDecorator::HighlightDrawer::drawRow(QPainter& painter, const QRectF& row, bool joinsBelow,
                                                       bool joinsAbove) const
{
    const auto part = TableHighlightGeometry::rowPart(fromQRect(row), borderWidth, borderRadius, joinsBelow, joinsAbove);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipping(false);
    if (part.clipToRow)
        painter.setClipRect(row);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(strokeColor(), borderWidth));
    if (part.cornerRadius > 0)
        painter.drawRoundedRect(toQRect(part.rect), part.cornerRadius, part.cornerRadius);
    else
        painter.drawRect(toQRect(part.rect));
    painter.restore();
}

TableHighlightDecorator::TableHighlightDecorator(double rowInset, std::shared_ptr<HighlightDrawer> drawer)
    : rowInset_(rowInset), drawer_(std::move(drawer))
{
}

std::vector<Rect> TableHighlightDecorator::highlightRects(const std::vector<QModelIndex>& rows,
                                                          const QAbstractItemView& view) const
{
    return rowOutlines(rows, view, rowInset_);
}

void TableHighlightDecorator::attach(const std::vector<QModelIndex>& rows, QAbstractItemView& view)
{
    // At most one overlay: one left attached would outline its rows for good.
    detach();
    overlay_ = new HighlightOverlay(view, rows, drawer_, rowInset_);
}

void TableHighlightDecorator::detach()
{
    if (!overlay_)
        return;
    overlay_->hide();
    overlay_->deleteLater();
    overlay_ = nullptr;
}

void TableHighlightDecorator::keepOverlayOnTop(QWidget& viewport) const
{
    if (overlay_ && overlay_->parentWidget() == &viewport)
        overlay_->raise();
}

} // namespace glyphora
