#include "lists/qt/FontTableCellDelegate.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/controls/qt/Label.h"
#include "ui/base/qt/TextLines.h"
#include "ui/theme/qt/TemplateImages.h"
#include "lists/TableViewBuilder.h"
#include "lists/qt/ActivationButton.h"
#include "lists/qt/FontTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace glyphora {

namespace {

QRectF toQRectF(const Rect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

Label::Variant labelVariant(int cellVariant)
{
    switch (TableCellText::Variant(cellVariant)) {
    case TableCellText::Variant::value: return Label::Variant::value;
    case TableCellText::Variant::techValue: return Label::Variant::techValue;
    case TableCellText::Variant::regular: break;
    }
    return Label::Variant::regular;
}

// What the cells measure and cut of their texts, remembered: every paint
// measured and cut each shown cell's texts again (a shaping each), and the
// new list of a search keystroke shows mostly texts shown before. Forgotten
// whole when full. Main thread only, as painting.
class TextMeasures {
public:
    static TextMeasures& shared()
    {
        static TextMeasures measures;
        return measures;
    }

    QSizeF size(const QFont& font, const QString& text)
    {
        const Key key{font, text, -1, 0};
        if (const auto known = sizes_.constFind(key); known != sizes_.constEnd())
            return *known;
        if (sizes_.size() >= capacity)
            sizes_.clear();
        const QFontMetricsF metrics(font);
        return *sizes_.insert(key, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    }

    QString elided(const QFont& font, const QString& text, Qt::TextElideMode mode, qreal width)
    {
        const Key key{font, text, int(mode), width};
        if (const auto known = cuts_.constFind(key); known != cuts_.constEnd())
            return *known;
        if (cuts_.size() >= capacity)
            cuts_.clear();
        return *cuts_.insert(key, QFontMetricsF(font).elidedText(text, mode, width));
    }

private:
    static constexpr qsizetype capacity = 8192;
    struct Key {
        QFont font;
        QString text;
        // The elide mode of a cut; -1 for a size.
        int mode;
        qreal width;
        bool operator==(const Key& other) const
        {
            return mode == other.mode && width == other.width && text == other.text && font == other.font;
        }
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.mode, key.width, key.font);
        }
    };
    QHash<Key, QSizeF> sizes_;
    QHash<Key, QString> cuts_;
};

Size textSize(const QFont& font, const QString& text)
{
    const QSizeF size = TextMeasures::shared().size(font, text);
    return {size.width(), size.height()};
}

// Text in a box, elided at its end, on one line: each cut text's layout is
// kept, not made again at every paint.
void drawLine(QPainter& painter, const QRectF& box, const QString& text, Qt::TextElideMode elide,
              Qt::Alignment alignment)
{
    TextLines::shared().draw(painter, box, TextMeasures::shared().elided(painter.font(), text, elide, box.width()),
                             alignment);
}

// The icon a font cell shows before its text (untinted), null for none.
QImage cellIcon(const QModelIndex& index)
{
    const QVariant name = index.data(FontTableModel::iconRole);
    if (!name.isValid())
        return {};
    return ImageResourceCache::shared().resource(ImageResource{name.toString().toStdString()}).base;
}

std::optional<Size> iconSize(const QImage& icon)
{
    if (icon.isNull())
        return std::nullopt;
    const QSizeF size = icon.deviceIndependentSize();
    return Size{size.width(), size.height()};
}

// The space between the text cells of neighbouring columns, on each side.
constexpr int cellPadding = 3;

QRect textArea(const QRect& cell) { return cell.adjusted(cellPadding, 0, -cellPadding, 0); }

} // namespace

FontTableCellDelegate::FontTableCellDelegate(FontTableModel& model, OutlineView* view, BadgeClicks clicks)
    : QStyledItemDelegate(view), model_(model), view_(view), clicks_(std::move(clicks))
{
}

bool FontTableCellDelegate::isRightToLeft() const
{
    return view_ && view_->layoutDirection() == Qt::RightToLeft;
}

QSize FontTableCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(FontTableModel::groupRole).toBool())
        return {option.rect.width(), headerRowHeight};
    // The tree view asks every row's height with a width of -1 (it reads
    // only the height): the row's kind decides it, and measuring the text of
    // every cell of a large library (reading the values it shows) would hold
    // the window for seconds when the list opens.
    if (option.rect.width() < 0)
        return {option.rect.width(), fontRowHeight};
    // A font cell is as wide as its text and supplement, so that columns
    // sized to their content show them whole.
    const QFont font = Label::variantFont(labelVariant(index.data(FontTableModel::variantRole).toInt()));
    double width = QFontMetricsF(font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    if (const auto icon = iconSize(cellIcon(index)))
        width += icon->width + IconLabelLayout::iconGap;
    const QVariant supplement = index.data(FontTableModel::supplementRole);
    if (supplement.isValid())
        width += QFontMetricsF(Label::variantFont(Label::Variant::count)).horizontalAdvance(supplement.toString()) +
                 2 * cellPadding;
    return {static_cast<int>(std::ceil(width)) + 2 * cellPadding, fontRowHeight};
}

GroupHeaderLayout::Frames FontTableCellDelegate::headerFrames(const QRect& cell, const QModelIndex& index) const
{
    GroupHeaderLayout::Input input;
    input.row = {double(cell.width()), double(cell.height())};
    input.title = textSize(Label::variantFont(Label::Variant::header), index.data(Qt::DisplayRole).toString());
    const QVariant supplement = index.data(FontTableModel::supplementRole);
    const bool family = model_.repo()->grouping() == OutlineRepo::Grouping::family;
    if (supplement.isValid())
        input.supplement =
            textSize(Label::variantFont(family ? Label::Variant::title : Label::Variant::regular), supplement.toString());
    input.rightToLeft = isRightToLeft();
    // Folder and format groups are plain group headers; families carry their badge.
    if (!family)
        return GroupHeaderLayout::groupHeader(input);
    return GroupHeaderLayout::familyHeader(input, makeTableColumn(FontTableColumn::activation).width, badgeSize);
}

IconLabelLayout::Frames FontTableCellDelegate::cellFrames(const QRect& cell, const QModelIndex& index) const
{
    IconLabelLayout::Input input;
    input.cell = {double(cell.width()), double(cell.height())};
    const QFont font = Label::variantFont(labelVariant(index.data(FontTableModel::variantRole).toInt()));
    input.text = textSize(font, index.data(Qt::DisplayRole).toString());
    input.icon = iconSize(cellIcon(index));
    const QVariant supplement = index.data(FontTableModel::supplementRole);
    if (supplement.isValid())
        input.supplement = textSize(Label::variantFont(Label::Variant::count), supplement.toString());
    input.rightToLeft = isRightToLeft();
    return IconLabelLayout::layout(input);
}

QRect FontTableCellDelegate::badgeRect(const QRect& cell, const QModelIndex& index) const
{
    if (index.data(FontTableModel::groupRole).toBool()) {
        const auto frames = headerFrames(cell, index);
        if (!frames.button)
            return {};
        return toQRectF(*frames.button).translated(cell.topLeft()).toAlignedRect();
    }
    const QRect badge(0, 0, badgeSize, badgeSize);
    return badge.translated(cell.center() - badge.center());
}

void FontTableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    painter->save();
    painter->setClipRect(option.rect);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (index.data(FontTableModel::groupRole).toBool())
        paintHeader(*painter, option.rect, index, selected);
    else
        paintCell(*painter, option.rect, index, selected);
    painter->restore();
}

void FontTableCellDelegate::paintHeader(QPainter& painter, const QRect& rect, const QModelIndex& index,
                                        bool selected) const
{
    const QColor selectedText = toQColor(Theme::current().SelectionLabel);
    const auto frames = headerFrames(rect, index);
    const QPointF origin = rect.topLeft();
    painter.fillRect(toQRectF(frames.line).translated(origin), toQColor(Theme::current().Interface));
    if (frames.button)
        ActivationButton::paintBadge(painter, toQRectF(*frames.button).translated(origin),
                                     index.data(FontTableModel::activationRole).value<CellConfig::Activation>(),
                                     selected);
    const Qt::Alignment leading = isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(Label::variantFont(Label::Variant::header));
    painter.setPen(selected ? selectedText : Label::variantColor(Label::Variant::header));
    const QRectF title = toQRectF(frames.title).translated(origin);
    drawLine(painter, title, index.data(Qt::DisplayRole).toString(), Qt::ElideRight, leading);
    if (frames.supplement) {
        // On the title's baseline, cut in the middle: a family's in the
        // label colour, a plain group's (its folder and format) in the accent colour.
        const bool family = frames.button.has_value();
        const QFont font = Label::variantFont(family ? Label::Variant::title : Label::Variant::regular);
        const QFontMetricsF titleMetrics(Label::variantFont(Label::Variant::header));
        const QFontMetricsF metrics(font);
        const QRectF box = toQRectF(*frames.supplement).translated(origin);
        const qreal baseline = title.center().y() - titleMetrics.height() / 2 + titleMetrics.ascent();
        painter.setFont(font);
        painter.setPen(selected ? selectedText : toQColor(family ? Theme::current().Label : Theme::current().Action));
        const QString text = TextMeasures::shared().elided(font, index.data(FontTableModel::supplementRole).toString(),
                                                           Qt::ElideMiddle, box.width());
        const qreal x = isRightToLeft() ? box.right() - metrics.horizontalAdvance(text) : box.left();
        painter.drawText(QPointF(x, baseline), text);
    }
}

void FontTableCellDelegate::paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index,
                                      bool selected) const
{
    const QColor selectedText = toQColor(Theme::current().SelectionLabel);
    const auto kind = model_.kind(index.column());
    if (!kind)
        return;
    if (*kind == FontTableColumn::activation) {
        ActivationButton::paintBadge(painter, badgeRect(rect, index),
                                     index.data(FontTableModel::activationRole).value<CellConfig::Activation>(),
                                     selected);
        return;
    }
    if (*kind == FontTableColumn::quickCollection) {
        // The row's Quick Collection button, borderless: the collection mark in
        // the label colour, and while collected in the active colour on the
        // theme's dim primary fill.
        const bool collected = index.data(FontTableModel::collectedRole).toBool();
        const Theme& theme = Theme::current();
        const QRect badge = badgeRect(rect, index);
        if (collected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(toQColor(theme.PrimaryDim));
            painter.drawRoundedRect(QRectF(badge).adjusted(-2, -2, 2, 2), 4, 4);
        }
        const QImage mark = tintedTemplateImage(QStringLiteral("collectionMiniTemplate"),
                                                collected ? toQColor(theme.Primary)
                                                : selected ? selectedText
                                                           : toQColor(theme.Label),
                                                painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
        if (!mark.isNull()) {
            const QSizeF size = mark.deviceIndependentSize();
            painter.drawImage(QRectF(QPointF(badge.center()) - QPointF(size.width() / 2, size.height() / 2), size), mark);
        }
        return;
    }
    const QRect area = textArea(rect);
    const auto frames = cellFrames(area, index);
    const QPointF origin = area.topLeft();
    if (frames.icon) {
        QImage icon = cellIcon(index);
        if (selected && !icon.isNull()) {
            // The badges' own colours are the selection's kind: on it they
            // take its label colour, as the text does.
            icon = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter tint(&icon);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(icon.rect(), selectedText);
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(toQRectF(*frames.icon).translated(origin), icon);
    }
    const Label::Variant variant = labelVariant(index.data(FontTableModel::variantRole).toInt());
    const Qt::Alignment leading = isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    painter.setFont(Label::variantFont(variant));
    painter.setPen(selected ? selectedText : Label::variantColor(variant));
    drawLine(painter, toQRectF(frames.text).translated(origin).adjusted(0, 0, 1, 0), index.data().toString(),
             Qt::ElideRight, leading);
    if (frames.supplement) {
        painter.setFont(Label::variantFont(Label::Variant::count));
        painter.setPen(selected ? selectedText : Label::variantColor(Label::Variant::count));
        drawLine(painter, toQRectF(*frames.supplement).translated(origin),
                 index.data(FontTableModel::supplementRole).toString(), Qt::ElideRight,
                 isRightToLeft() ? Qt::AlignLeft : Qt::AlignRight);
    }
}

bool FontTableCellDelegate::isTextCut(const QRect& cell, const QModelIndex& index) const
{
    if (index.data(FontTableModel::groupRole).toBool())
        return false;
    const auto kind = model_.kind(index.column());
    if (!kind || *kind == FontTableColumn::activation || *kind == FontTableColumn::quickCollection)
        return false;
    const QString text = index.data().toString();
    if (text.isEmpty())
        return false;
    const QRect area = textArea(cell);
    const double width = toQRectF(cellFrames(area, index).text).adjusted(0, 0, 1, 0).width();
    const Label::Variant variant = labelVariant(index.data(FontTableModel::variantRole).toInt());
    return QFontMetricsF(Label::variantFont(variant)).elidedText(text, Qt::ElideRight, width) != text;
}

bool FontTableCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid() && !index.data(Qt::ToolTipRole).isValid()
        && isTextCut(option.rect, index)) {
        QToolTip::showText(event->globalPos(), index.data().toString(), view, option.rect);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool FontTableCellDelegate::hitsContent(const QRect& cell, const QModelIndex& index, const QPoint& point) const
{
    if (index.data(FontTableModel::groupRole).toBool())
        return true;
    const auto kind = model_.kind(index.column());
    if (!kind)
        return false;
    if (*kind == FontTableColumn::activation || *kind == FontTableColumn::quickCollection)
        return badgeRect(cell, index).contains(point);
    const QRect area = textArea(cell);
    const QPoint local = point - area.topLeft();
    return IconLabelLayout::hitsContent(cellFrames(area, index), !index.data().toString().isEmpty(),
                                        {double(local.x()), double(local.y())}, isRightToLeft());
}

bool FontTableCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool header = index.data(FontTableModel::groupRole).toBool();
        const bool activationCell = model_.kind(index.column()) == FontTableColumn::activation;
        if (mouse->button() == Qt::LeftButton && (header || activationCell) &&
            badgeRect(option.rect, index).contains(mouse->position().toPoint())) {
            clicks_.toggleActivation(index);
            return true;
        }
        if (mouse->button() == Qt::LeftButton && !header &&
            model_.kind(index.column()) == FontTableColumn::quickCollection &&
            badgeRect(option.rect, index).contains(mouse->position().toPoint())) {
            clicks_.toggleCollected(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace glyphora
