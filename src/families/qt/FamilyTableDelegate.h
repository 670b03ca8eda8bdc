#pragma once
// How the family table draws what its model gives: a family's row as the
// table kit's action header (its title, the stored name beside a localized
// one, and for a suggestion its kind's icon and its Merge/Split button,
// filled once applied), the divider before the fonts a split leaves behind
// as the kit's sawtooth line across the row, a font's grey note after its
// style name (the family its file names), and the main-preview marker of
// each font (filled for the family's main preview). Everything else is drawn
// as item views draw it. The header and the line are widgets that are never
// shown: each is set up for its row and drawn into it, as a table reuses its
// cells.

#include "ui/tables/qt/TableView.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>

namespace glyphora {

class ActionTableHeaderView;
class SawtoothLineView;

class FamilyTableDelegate final : public QStyledItemDelegate, public GroupRowTitle {
public:
    // The header follows the table's layout direction.
    explicit FamilyTableDelegate(QWidget* table);
    ~FamilyTableDelegate() override;

    // The marker's circle within a cell of the primary column.
    static QRect markerRect(const QRect& cell);
    // Where a click in a font's source cell shows the file's path: the icon
    // and the text, grown a little (2 px to the sides, 10 px up and down).
    static QRect sourceHitArea(const QRect& cell, const QString& text, const QFontMetrics& metrics, int iconSide);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    std::optional<QRect> groupTitleRect(const QRect& row, const QModelIndex& index) const override;

    // The header set up for the family row of `index` in a row of `size`;
    // none for another row.
    ActionTableHeaderView* groupHeader(const QModelIndex& index, const QSize& size) const;
    // The divider set up for a row of `size`.
    SawtoothLineView* splitLine(const QSize& size) const;

private:
    // A font's note after its style name, in the label colour.
    void paintSupplement(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QPointer<QWidget> table_;
    mutable std::unique_ptr<ActionTableHeaderView> header_;
    mutable std::unique_ptr<SawtoothLineView> line_;
};

} // namespace glyphora
