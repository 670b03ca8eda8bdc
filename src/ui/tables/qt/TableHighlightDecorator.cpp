#include "ui/tables/qt/TableHighlightDecorator.h"

#include "ui/tables/TableHighlightGeometry.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelection>
#include <QSet>
#include <QTableView>
#include <QTreeView>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace glyphora {

namespace {

QRectF toQRectF(const Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

Rect fromQRect(const QRectF& r) { return {{r.x(), r.y()}, {r.width(), r.height()}}; }

// The x of the first shown column, in viewport coordinates: where a probe
// finds a row's cell.
int firstCellX(const QAbstractItemView& view)
{
    const QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        header = tree->header();
    else if (const auto* table = qobject_cast<const QTableView*>(&view))
        header = table->horizontalHeader();
    if (!header)
        return 1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && header->sectionSize(logical) > 0)
            return header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2;
    }
    return 1;
}

// Where a row is drawn: its first cell that has room. A tree indents the
// cells of its first column, so a font inside a family may have none in a
// narrow first column; the model's first column may also be hidden.
QRect rowCell(const QAbstractItemView& view, const QModelIndex& row)
{
    QRect cell;
    const int columns = row.model() ? row.model()->columnCount(row.parent()) : 0;
    for (int column = 0; column < columns && !cell.isValid(); ++column)
        cell = view.visualRect(row.siblingAtColumn(column));
    return cell;
}

// The row next to a shown one, above or below, as the view lays them out;
// invalid at either end.
QModelIndex neighbourRow(const QAbstractItemView& view, const QModelIndex& row, bool below)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        return (below ? tree->indexBelow(row) : tree->indexAbove(row)).siblingAtColumn(0);
    const int next = row.row() + (below ? 1 : -1);
    if (!row.model() || next < 0 || next >= row.model()->rowCount(row.parent()))
        return {};
    return row.sibling(next, 0);
}

// The rows shown in the viewport, top to bottom, with the outlined row just
// above and just below it: a run that goes on past an edge stays open there.
// Walking only what is shown keeps a paint independent of how many rows are
// outlined (a view's visualRect of a row far off screen walks the rows before it).
std::vector<QModelIndex> shownRows(const QAbstractItemView& view, const std::function<bool(const QModelIndex&)>& isOutlined)
{
    std::vector<QModelIndex> rows;
    const QWidget* viewport = view.viewport();
    const int x = firstCellX(view);
    QModelIndex row = view.indexAt(QPoint(x, 0)).siblingAtColumn(0);
    if (!row.isValid())
        return rows;
    if (const QModelIndex above = neighbourRow(view, row, false); above.isValid() && isOutlined(above))
        rows.push_back(above);
    // A viewport holds far fewer rows than this; the bound guards the walk.
    for (int shown = 0; row.isValid() && shown < 4096; ++shown) {
        rows.push_back(row);
        const QRect cell = rowCell(view, row);
        if (!cell.isValid() || cell.bottom() >= viewport->height())
            break;
        QModelIndex next = view.indexAt(QPoint(x, cell.bottom() + 1)).siblingAtColumn(0);
        if (!next.isValid() || next == row)
            next = neighbourRow(view, row, true);
        row = next;
    }
    if (row.isValid())
        if (const QModelIndex below = neighbourRow(view, row, true); below.isValid() && isOutlined(below))
            rows.push_back(below);
    return rows;
}

std::vector<Rect> rowOutlines(const std::vector<QModelIndex>& rows, const QAbstractItemView& view, double rowInset)
{
    std::vector<Rect> rowRects;
    const QWidget* viewport = view.viewport();
    for (const QModelIndex& row : rows) {
        const QRect cell = rowCell(view, row);
        if (!cell.isValid())
            continue;
        // The whole row: across the viewport, as tall as its first cell.
        rowRects.push_back({{0, double(cell.y())}, {double(viewport->width()), double(cell.height())}});
    }
    std::sort(rowRects.begin(), rowRects.end(), [](const Rect& a, const Rect& b) { return a.origin.y < b.origin.y; });
    return TableHighlightGeometry::highlightRects(rowRects, rowInset);
}

std::vector<Rect> outlinesOfShown(const QAbstractItemView& view, const std::function<bool(const QModelIndex&)>& isOutlined,
                                  double rowInset)
{
    std::vector<QModelIndex> outlined;
    for (const QModelIndex& row : shownRows(view, isOutlined))
        if (isOutlined(row))
            outlined.push_back(row);
    return rowOutlines(outlined, view, rowInset);
}

// A few rows are placed one by one; many are looked up among the shown ones.
constexpr std::size_t fewRows = 64;

// The rows as runs of neighbouring siblings (column 0 only).
QItemSelection runsOf(std::vector<QModelIndex> rows)
{
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) {
        if (a.parent() != b.parent())
            return a.parent() < b.parent();
        return a.row() < b.row();
    });
    QItemSelection runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && rows[i].parent() == rows[i - 1].parent() && rows[i].row() <= rows[i - 1].row() + 1)
            continue;
        runs.append(QItemSelectionRange(rows[start].siblingAtColumn(0), rows[i - 1].siblingAtColumn(0)));
        start = i;
    }
    return runs;
}

// Outlines the rows it was made for, wherever they have scrolled to; as big as
// the viewport it covers and transparent for the mouse.
class HighlightOverlay : public QWidget {
public:
    HighlightOverlay(QAbstractItemView& view, const std::vector<QModelIndex>& rows,
                     std::shared_ptr<TableHighlightDecorator::HighlightDrawer> drawer, double rowInset)
        : QWidget(view.viewport()), view_(&view), drawer_(std::move(drawer)), rowInset_(rowInset)
    {
        if (rows.size() <= fewRows) {
            for (const auto& row : rows)
                rows_.emplace_back(row);
        } else {
            // Runs of neighbouring rows, two persistent indexes a run: a
            // persistent index per row costs every model change a walk over them all.
            many_ = runsOf(rows);
        }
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
        QPainter painter(this);
        if (!many_.isEmpty()) {
            const auto isOutlined = [this](const QModelIndex& row) { return many_.contains(row); };
            drawer_->draw(painter, outlinesOfShown(*view_, isOutlined, rowInset_), rect());
            return;
        }
        std::vector<QModelIndex> rows;
        for (const auto& row : rows_)
            if (row.isValid())
                rows.push_back(row);
        drawer_->draw(painter, rowOutlines(rows, *view_, rowInset_), rect());
    }

private:
    QPointer<QAbstractItemView> view_;
    std::vector<QPersistentModelIndex> rows_;
    QItemSelection many_;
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
        path.addRoundedRect(toQRectF(TableHighlightGeometry::strokeRect(outline, borderWidth)), borderRadius,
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
        painter.drawRoundedRect(toQRectF(part.rect), part.cornerRadius, part.cornerRadius);
    else
        painter.drawRect(toQRectF(part.rect));
    painter.restore();
}

TableHighlightDecorator::TableHighlightDecorator(double rowInset, std::shared_ptr<HighlightDrawer> drawer)
    : rowInset_(rowInset), drawer_(std::move(drawer))
{
}

std::vector<Rect> TableHighlightDecorator::highlightRects(const std::vector<QModelIndex>& rows,
                                                          const QAbstractItemView& view) const
{
    if (rows.size() <= fewRows)
        return rowOutlines(rows, view, rowInset_);
    QSet<QModelIndex> outlined;
    outlined.reserve(qsizetype(rows.size()));
    for (const QModelIndex& row : rows)
        outlined.insert(row.siblingAtColumn(0));
    return highlightRects([&outlined](const QModelIndex& row) { return outlined.contains(row); }, view);
}

std::vector<Rect> TableHighlightDecorator::highlightRects(const std::function<bool(const QModelIndex&)>& isOutlined,
                                                          const QAbstractItemView& view) const
{
    return outlinesOfShown(view, isOutlined, rowInset_);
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
