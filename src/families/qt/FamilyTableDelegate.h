#pragma once
// How the family table draws what its model gives: the divider before the
// fonts a split leaves behind as a sawtooth line across the row, a
// suggestion's Merge/Split action as a small button (filled once applied),
// and the main-preview marker of each font (filled for the family's main
// preview). Everything else is drawn as item views draw it.

#include <QStyledItemDelegate>

namespace glyphora {

class FamilyTableDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The marker's circle within a cell of the primary column.
    static QRect markerRect(const QRect& cell);
    // Where a click in a font's source cell shows the file's path: the icon
    // and the text, grown a little (2 px to the sides, 10 px up and down).
    static QRect sourceHitArea(const QRect& cell, const QString& text, const QFontMetrics& metrics, int iconSide);
    // The action button within a group row's source cell.
    static QRect actionRect(const QRect& cell, const QString& title, const QFontMetrics& metrics);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace glyphora
