#include "ui/tables/qt/TableView.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace glyphora {

TableView::TableView(QWidget* parent)
    : QTableView(parent), highlighter_(0, std::make_shared<TableHighlightDecorator::HighlightDrawer>(4.0, 1.0))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The rows are walked with the arrows; Tab leaves the table for the
    // window's next control instead of going from cell to cell for good.
    setTabKeyNavigation(false);
}

QRect TableView::rowRect(int row) const { return QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)); }

std::optional<QRect> TableView::groupTitle(int row, const QRect& rect) const
{
    if (!model())
        return std::nullopt;
    const QModelIndex first = model()->index(row, 0);
    if (const auto* titled = dynamic_cast<const GroupRowTitle*>(itemDelegateForIndex(first)))
        return titled->groupTitleRect(rect, first);
    return std::nullopt;
}

QRect TableView::highlightRect(int row) const
{
    const QRect rect = rowRect(row);
    if (auto title = groupTitle(row, rect))
        return QRect(rect.x(), title->y() - 8, rect.width(), title->height() + 17);
    return rect;
}

bool TableView::isRowSelected(int row) const
{
    return model() && selectionModel() && row >= 0 && row < model()->rowCount() && !isRowHidden(row) &&
           selectionModel()->isRowSelected(row, rootIndex());
}

std::vector<RowSelectionBand::Fill> TableView::selectionBand(int row) const
{
    if (!isRowSelected(row))
        return {};
    const QRect rect = rowRect(row);
    const auto title = groupTitle(row, rect);
    const RowSelectionBand::Neighbours neighbours{isRowSelected(row - 1), isRowSelected(row + 1)};
    const auto geometry = [](const QRect& r) { return Rect{{double(r.x()), double(r.y())}, {double(r.width()), double(r.height())}}; };
    return RowSelectionBand::fills(geometry(rect), {}, neighbours,
                                   title ? std::optional<Rect>(geometry(*title)) : std::nullopt);
}

void TableView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QTableView::initViewItemOption(option);
    const QColor label = toQColor(Theme::current().SelectionLabel);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        option->palette.setColor(group, QPalette::Highlight, Qt::transparent);
        option->palette.setColor(group, QPalette::HighlightedText, label);
    }
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    // The owner's own selection rules take Select All (and the key goes on to it).
    if (tableDelegate_ && event->matches(QKeySequence::SelectAll)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TableView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    const int row = rowAt(event->pos().y());
    if (row < 0 || !menuProvider_ || !model())
        return;
    if (QMenu* menu = menuProvider_(row, event->pos()))
        contextMenu_.popup(menu, model()->index(row, 0), *this, event->globalPos());
}

std::optional<int> TableView::contextRow() const
{
    auto row = contextMenu_.row();
    return row ? std::optional<int>(row->row()) : std::nullopt;
}

void TableView::setContentMargins(const QMargins& margins)
{
    contentMargins_ = margins;
    updateGeometries();
}

void TableView::updateGeometries()
{
    QTableView::updateGeometries();
    if (contentMargins_.isNull())
        return;
    // The content margins go round the headers' room too: the column titles
    // stand over their columns, clear of the window's sides as the rows are.
    QHeaderView* top = horizontalHeader();
    QHeaderView* side = verticalHeader();
    const int titles = top->isHidden() ? 0 : std::max(top->minimumHeight(), top->sizeHint().height());
    const int rowTitles = side->isHidden() ? 0 : std::max(side->minimumWidth(), side->sizeHint().width());
    const QMargins headers = isRightToLeft() ? QMargins(0, titles, rowTitles, 0) : QMargins(rowTitles, titles, 0, 0);
    const QMargins wanted = contentMargins_ + headers;
    // Only when they differ: setting them lays the viewport out again.
    if (viewportMargins() != wanted)
        setViewportMargins(wanted);
    const QRect shown = viewport()->geometry();
    if (!top->isHidden())
        top->setGeometry(shown.left(), shown.top() - headers.top(), shown.width(), headers.top());
    if (!side->isHidden()) {
        const int x = isRightToLeft() ? shown.right() + 1 : shown.left() - rowTitles;
        side->setGeometry(x, shown.top(), rowTitles, shown.height());
    }
}

void TableView::paintEvent(QPaintEvent* event)
{
    if (model() && selectionModel() && selectionModel()->hasSelection()) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(Theme::current().Selection));
        const QRect dirty = event->rect();
        const int top = rowAt(dirty.top());
        const int bottom = rowAt(dirty.bottom());
        const int last = bottom < 0 ? model()->rowCount() - 1 : bottom;
        for (int row = std::max(top, 0); row <= last; ++row)
            for (const auto& fill : selectionBand(row)) {
                const QRectF shape(fill.rect.origin.x, fill.rect.origin.y, fill.rect.size.width,
                                   fill.rect.size.height);
                if (fill.cornerRadius > 0)
                    painter.drawRoundedRect(shape, fill.cornerRadius, fill.cornerRadius);
                else
                    painter.drawRect(shape);
            }
    }
    QTableView::paintEvent(event);
    const auto row = contextRow();
    if (!row)
        return;
    QPainter painter(viewport());
    // A row of its own: joined to neither neighbour.
    highlighter_.drawer()->drawRow(painter, highlightRect(*row), false, false);
}

} // namespace glyphora
