#include "ui/tables/qt/TableView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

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

QRect TableView::highlightRect(int row) const
{
    QRect rect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
    if (!model())
        return rect;
    const QModelIndex first = model()->index(row, 0);
    if (const auto* titled = dynamic_cast<const GroupRowTitle*>(itemDelegateForIndex(first)))
        if (auto title = titled->groupTitleRect(rect, first))
            return QRect(rect.x(), title->y() - 8, rect.width(), title->height() + 17);
    return rect;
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
    QTableView::paintEvent(event);
    const auto row = contextRow();
    if (!row)
        return;
    QPainter painter(viewport());
    // A row of its own: joined to neither neighbour.
    highlighter_.drawer()->drawRow(painter, highlightRect(*row), false, false);
}

} // namespace glyphora
