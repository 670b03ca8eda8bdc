#include "families/qt/FamilyTableDelegate.h"

#include "families/FontGroup.h"
#include "families/qt/FamilyTableModel.h"
#include "ui/theme/Theme.h"
#include "ui/tables/qt/ActionTableHeaderView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/controls/qt/Label.h"
#include "ui/controls/qt/SawtoothLineView.h"
#include "ui/base/qt/WidgetStamp.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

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

FamilyTableDelegate::FamilyTableDelegate(QWidget* table) : QStyledItemDelegate(table), table_(table) {}

FamilyTableDelegate::~FamilyTableDelegate() = default;

ActionTableHeaderView* FamilyTableDelegate::groupHeader(const QModelIndex& index, const QSize& size) const
{
    if (kindOf(index) != FamilyRow::Kind::group)
        return nullptr;
    if (!header_) {
        header_ = std::make_unique<ActionTableHeaderView>();
        header_->hide();
    }
    if (table_)
        header_->setLayoutDirection(table_->layoutDirection());
    // The colours of the theme in force, as a reused header takes them.
    header_->applySkin();
    header_->resize(size);
    const QModelIndex title = index.siblingAtColumn(FamilyTableModel::styleColumn);
    // A localized family shows its stored name beside the title.
    const QString stored = title.data(FamilyTableModel::supplementRole).toString();
    header_->setSupplement(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored));
    // A suggestion: its kind's icon and its button, filled once applied.
    const QIcon kind = qvariant_cast<QIcon>(title.data(Qt::DecorationRole));
    const QList<QSize> sizes = kind.availableSizes();
    header_->setIcon(kind.isNull() || sizes.isEmpty() ? std::nullopt
                                                      : std::optional<QImage>(kind.pixmap(sizes.front()).toImage()));
    const QString action = index.siblingAtColumn(FamilyTableModel::sourceColumn).data().toString();
    header_->setAction(action.isEmpty() ? std::nullopt : std::optional<QString>(action));
    if (!action.isEmpty()) {
        // Applied: filled, with a check mark before its title.
        const bool applied = index.data(FamilyTableModel::appliedRole).toBool();
        ColorButton* button = header_->actionButton();
        button->setStatus(applied ? ButtonStatus::active : ButtonStatus::normal);
        button->setImage(applied ? ImageResourceCache::shared().resource(ImageResource::checkmarkTemplate).base : QImage(), true);
    }
    // Last: it lays the parts out for the size.
    header_->setTitle(title.data().toString());
    return header_.get();
}

SawtoothLineView* FamilyTableDelegate::splitLine(const QSize& size) const
{
    if (!line_) {
        line_ = std::make_unique<SawtoothLineView>();
        line_->hide();
    }
    QColor color = toQColor(Theme::current().InterfacePressed);
    color.setAlphaF(color.alphaF() * 0.8);
    line_->setColor(color);
    line_->resize(size);
    return line_.get();
}

std::optional<QRect> FamilyTableDelegate::groupTitleRect(const QRect& row, const QModelIndex& index) const
{
    const ActionTableHeaderView* header = groupHeader(index, row.size());
    if (!header)
        return std::nullopt;
    return header->titleLabel()->geometry().translated(row.topLeft());
}

void FamilyTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Theme& theme = Theme::current();
    const FamilyRow::Kind kind = kindOf(index);
    if (kind == FamilyRow::Kind::split) {
        // The row spans the table: one line from edge to edge.
        stampWidget(*painter, *splitLine(option.rect.size()), option.rect);
        return;
    }
    if (ActionTableHeaderView* header = groupHeader(index, option.rect.size())) {
        // The row's chosen state under the header, as for any row.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
        stampWidget(*painter, *header, option.rect);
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
    QStyledItemDelegate::paint(painter, option, index);
    if (kind == FamilyRow::Kind::member && index.column() == FamilyTableModel::styleColumn)
        paintSupplement(painter, option, index);
}

void FamilyTableDelegate::paintSupplement(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const QString supplement = index.data(FamilyTableModel::supplementRole).toString();
    if (supplement.isEmpty())
        return;
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    const QFontMetrics& metrics = cell.fontMetrics;
    // The style name keeps its room; the note takes what is left after it
    // and two spaces, and is cut at its end when that is too little.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int used = margin + metrics.horizontalAdvance(cell.text) + metrics.horizontalAdvance(QStringLiteral("  "));
    const int room = text.width() - used - margin;
    if (room < metrics.horizontalAdvance(QStringLiteral("\u2026")) * 2)
        return;
    const QString shown = metrics.elidedText(supplement, Qt::ElideRight, room);
    const bool rightToLeft = cell.direction == Qt::RightToLeft;
    const QRect note = rightToLeft ? QRect(text.right() - used - room + 1, text.top(), room, text.height())
                                   : QRect(text.left() + used, text.top(), room, text.height());
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(toQColor(Theme::current().Label));
    painter->drawText(note, (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                      shown);
    painter->restore();
}

QSize FamilyTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Each kind of row has its own fixed height, whatever the cell holds.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(FamilyTableModel::rowHeight(kindOf(index)));
    return size;
}

} // namespace glyphora
