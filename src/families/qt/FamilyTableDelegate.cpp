#include "families/qt/FamilyTableDelegate.h"

#include "families/FontGroup.h"
#include "families/qt/FamilyTableModel.h"
#include "ui/SawtoothPath.h"
#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace glyphora {

namespace {

constexpr int markerSide = 8;

QColor faded(QColor color, double factor)
{
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

FamilyRow::Kind kindOf(const QModelIndex& index)
{
    return static_cast<FamilyRow::Kind>(index.data(FamilyTableModel::kindRole).toInt());
}

} // namespace

QRect FamilyTableDelegate::markerRect(const QRect& cell)
{
    return QRect(cell.left() + (cell.width() - markerSide) / 2, cell.top() + (cell.height() - markerSide) / 2,
                 markerSide, markerSide);
}

QRect FamilyTableDelegate::sourceHitArea(const QRect& cell, const QString& text, const QFontMetrics& metrics,
                                         int iconSide)
{
    // The item view's margins around the icon and the text.
    constexpr int margins = 3 + 4 + 3;
    const int width = std::min(cell.width(), iconSide + metrics.horizontalAdvance(text) + margins);
    return QRect(cell.left(), cell.top(), width, cell.height()).adjusted(-2, -10, 2, 10);
}

QRect FamilyTableDelegate::actionRect(const QRect& cell, const QString& title, const QFontMetrics& metrics)
{
    const int width = std::min(cell.width() - 4, metrics.horizontalAdvance(title) + 20);
    const int height = std::min(cell.height() - 4, metrics.height() + 4);
    return QRect(cell.left() + 2, cell.top() + (cell.height() - height) / 2, std::max(0, width), height);
}

void FamilyTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Theme& theme = Theme::current();
    const FamilyRow::Kind kind = kindOf(index);
    if (kind == FamilyRow::Kind::split) {
        // The row spans the table: one line from edge to edge.
        const std::vector<Point> points =
            sawtoothPath({double(option.rect.width()), double(option.rect.height())}, 1.0);
        if (points.size() < 2)
            return;
        QPainterPath path(QPointF(option.rect.left() + points.front().x, option.rect.top() + points.front().y));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(option.rect.left() + points[i].x, option.rect.top() + points[i].y);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(faded(toQColor(theme.InterfacePressed), 0.8), 1.0, Qt::SolidLine, Qt::FlatCap,
                             Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
        return;
    }
    if (kind == FamilyRow::Kind::member && index.column() == FamilyTableModel::primaryColumn) {
        const bool primary = index.data(FamilyTableModel::primaryRole).toBool();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF marker = QRectF(markerRect(option.rect)).adjusted(0.5, 0.5, -0.5, -0.5);
        if (primary) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(faded(toQColor(theme.Action), 0.7));
        } else {
            painter->setPen(QPen(faded(toQColor(theme.LabelAction), 0.7), 1.0));
            painter->setBrush(Qt::NoBrush);
        }
        painter->drawEllipse(marker);
        painter->restore();
        return;
    }
    if (kind == FamilyRow::Kind::group && index.column() == FamilyTableModel::sourceColumn) {
        const QString title = index.data(Qt::DisplayRole).toString();
        if (title.isEmpty())
            return;
        const bool applied = index.data(FamilyTableModel::appliedRole).toBool();
        QFont font = option.font;
        font.setBold(true);
        const QFontMetrics metrics(font);
        const QRect button = actionRect(option.rect, title, metrics);
        const QColor action = toQColor(theme.Action);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(action, 1.0));
        painter->setBrush(applied ? action : QColor(Qt::transparent));
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter->setFont(font);
        painter->setPen(applied ? toQColor(theme.Base) : action);
        painter->drawText(button, Qt::AlignCenter,
                          metrics.elidedText(title, Qt::ElideRight, std::max(0, button.width() - 8)));
        painter->restore();
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QSize FamilyTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Each kind of row has its own fixed height, whatever the cell holds.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(FamilyTableModel::rowHeight(kindOf(index)));
    return size;
}

} // namespace glyphora
