#include "families/qt/DuplicateTableModel.h"

#include "sidebar/SidebarIcons.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/WidgetStamp.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/controls/qt/Label.h"
#include "ui/tables/qt/TableGroupView.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPen>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <filesystem>

namespace glyphora {

namespace {

QString plain(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

DuplicateTableModel::DuplicateTableModel(const DuplicateWindowState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state)
{
}

int DuplicateTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(state_.rows().size());
}

int DuplicateTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

Qt::ItemFlags DuplicateTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant DuplicateTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DuplicateRow& row = state_.rows()[static_cast<std::size_t>(index.row())];
    if (role == isGroupRole)
        return row.isGroup();
    if (role == Qt::SizeHintRole)
        return QSize(-1, row.isGroup() ? groupRowHeight : copyRowHeight);
    if (row.isGroup()) {
        if (role == Qt::DisplayRole && index.column() == selectionColumn)
            return plain(row.name);
        return {};
    }
    const DuplicateRow::Info& info = row.info;
    switch (role) {
    case fontIDRole: return plain(row.id);
    case canTrashRole: return info.canTrash;
    case supplementRole: return index.column() == filenameColumn ? plain(row.supplement()) : QVariant();
    case Qt::CheckStateRole:
        if (index.column() == selectionColumn)
            return state_.isSelected(row.id) ? Qt::Checked : Qt::Unchecked;
        return {};
    case iconNameRole: {
        if (index.column() != locationColumn)
            return {};
        // The source's own icon, a folder that cannot be read now marked as missing.
        const auto icon = SidebarIcons::tagIcon(info.source, true, true);
        return plain(icon ? icon->name : ImageResource::hashtagTemplate.name);
    }
    case Qt::ToolTipRole:
        if (index.column() == filenameColumn || index.column() == locationColumn)
            return plain(info.path);
        return {};
    case Qt::DisplayRole:
        switch (index.column()) {
        case filenameColumn: return plain(std::filesystem::path(info.path).filename().string());
        case kindColumn: return plain(info.format);
        case manufacturerColumn: return plain(info.manufacturer.value_or("-"));
        case versionColumn: return plain(info.version);
        case locationColumn: return plain(info.source.displayName());
        default: return {};
        }
    default: return {};
    }
}

void DuplicateTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void DuplicateTableModel::selectionChanged(const std::vector<std::string>& ids)
{
    for (const auto& id : ids) {
        if (auto row = state_.rowOf(id)) {
            const QModelIndex cell = index(static_cast<int>(*row), selectionColumn);
            emit dataChanged(cell, cell, {Qt::CheckStateRole});
        }
    }
}

DuplicateCellDelegate::DuplicateCellDelegate(QWidget* table) : QStyledItemDelegate(table), table_(table) {}

DuplicateCellDelegate::~DuplicateCellDelegate() = default;

TableGroupView* DuplicateCellDelegate::groupHeader(const QModelIndex& index, const QSize& size) const
{
    if (!index.data(DuplicateTableModel::isGroupRole).toBool())
        return nullptr;
    if (!header_) {
        header_ = std::make_unique<TableGroupView>();
        header_->hide();
    }
    if (table_)
        header_->setLayoutDirection(table_->layoutDirection());
    // The colours of the theme in force, as a reused header takes them.
    header_->applySkin();
    header_->resize(size);
    header_->setSupplement(std::nullopt);
    // Last: it lays the texts out for the size.
    header_->setTitle(index.data(Qt::DisplayRole).toString());
    return header_.get();
}

std::optional<QRect> DuplicateCellDelegate::groupTitleRect(const QRect& row, const QModelIndex& index) const
{
    const TableGroupView* header = groupHeader(index, row.size());
    if (!header)
        return std::nullopt;
    return header->titleLabel()->geometry().translated(row.topLeft());
}

void DuplicateCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const Theme& theme = Theme::current();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect cell = option.rect;
    if (TableGroupView* header = groupHeader(index, cell.size())) {
        // Only the header's own drawing: the row's background stays.
        stampWidget(*painter, *header, cell);
        painter->restore();
        return;
    }
    // A selected row lies on the table's selection band: its texts take the band's label colour.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const int column = index.column();
    if (column == DuplicateTableModel::selectionColumn) {
        const int side = 14;
        const QRectF box(cell.left() + (cell.width() - side) / 2.0, cell.top() + (cell.height() - side) / 2.0, side,
                         side);
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const bool canTrash = index.data(DuplicateTableModel::canTrashRole).toBool();
        if (checked) {
            // A copy bound for the Trash in the warning colour; a copy that
            // is only forgotten in the action colour.
            painter->setBrush(toQColor(canTrash ? theme.Secondary : theme.Action));
            painter->setPen(Qt::NoPen);
            painter->drawRoundedRect(box, 3, 3);
            QPen mark(toQColor(theme.Base), 2);
            painter->setPen(mark);
            if (canTrash) {
                QPainterPath tick;
                tick.moveTo(box.left() + 3.5, box.center().y());
                tick.lineTo(box.left() + 6, box.bottom() - 3.5);
                tick.lineTo(box.right() - 3, box.top() + 3.5);
                painter->setBrush(Qt::NoBrush);
                painter->drawPath(tick);
            } else {
                painter->drawLine(QPointF(box.left() + 3.5, box.center().y()),
                                  QPointF(box.right() - 3.5, box.center().y()));
            }
        } else {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(toQColor(theme.InterfacePressed), 1.2));
            painter->drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        painter->restore();
        return;
    }
    painter->setFont(option.font);
    const QString supplement = index.data(DuplicateTableModel::supplementRole).toString();
    const QRect text = textRect(option, index);
    if (column == DuplicateTableModel::locationColumn) {
        const ImageResource resource{index.data(DuplicateTableModel::iconNameRole).toString().toStdString()};
        const QImage icon = ImageResourceCache::shared().image(resource, toQColor(theme.Action));
        if (!icon.isNull())
            painter->drawImage(QRect(cell.left() + 2, cell.top() + (cell.height() - iconSide) / 2, iconSide, iconSide),
                               icon);
    }
    if (!supplement.isEmpty()) {
        const QFont small = badgeFont(option.font);
        const QFontMetrics metrics(small);
        const int width = metrics.horizontalAdvance(supplement) + 10;
        const QRect badge(cell.right() - 2 - width, cell.top() + (cell.height() - metrics.height() - 2) / 2, width,
                          metrics.height() + 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(toQColor(theme.Interface));
        painter->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter->setFont(small);
        painter->setPen(toQColor(theme.Label));
        painter->drawText(badge, Qt::AlignCenter, supplement);
        painter->setFont(option.font);
    }
    painter->setPen(toQColor(selected                                          ? theme.SelectionLabel
                             : column == DuplicateTableModel::filenameColumn ? theme.Title
                                                                              : theme.Label));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText(option, index));
    painter->restore();
}

QFont DuplicateCellDelegate::badgeFont(const QFont& font)
{
    QFont small = font;
    small.setPointSizeF(small.pointSizeF() * 0.8);
    small.setBold(true);
    return small;
}

QRect DuplicateCellDelegate::textRect(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QRect text = option.rect.adjusted(2, 0, -2, 0);
    if (index.column() == DuplicateTableModel::locationColumn)
        text.setLeft(text.left() + iconSide + 4);
    const QString supplement = index.data(DuplicateTableModel::supplementRole).toString();
    if (!supplement.isEmpty())
        text.setRight(text.right() - (QFontMetrics(badgeFont(option.font)).horizontalAdvance(supplement) + 10) - 4);
    return text;
}

QString DuplicateCellDelegate::shownText(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    return QFontMetrics(option.font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                                                textRect(option, index).width());
}

QRect DuplicateCellDelegate::locationHitArea(const QRect& cell, const QString& text, const QFontMetrics& metrics)
{
    // As paint() lays the cell out: the icon, 4 pixels, then the text as wide
    // as it is drawn.
    const QRect inner = cell.adjusted(2, 0, -2, 0);
    const int textWidth = std::min(metrics.horizontalAdvance(text), inner.width() - iconSide - 4);
    const int height = std::max(iconSide, metrics.height());
    const QRect drawn(inner.left(), cell.top() + (cell.height() - height) / 2, iconSide + 4 + std::max(0, textWidth),
                      height);
    return drawn.adjusted(-2, -10, 2, 10);
}

QSize DuplicateCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QSize wanted = index.data(Qt::SizeHintRole).toSize();
    if (wanted.height() > 0)
        size.setHeight(wanted.height());
    return size;
}

} // namespace glyphora
