#pragma once
// Paints the font table's rows: a family or group header across the row (its
// activation badge, title, supplement and a line 3 px above the bottom), and
// the font rows' cells: one line of text in the cell's label style with its
// supplement at the trailing edge, the activation badge, the Quick
// Collection mark. No widget per cell. It also tells where a cell draws
// something (a drag may start there) and turns a click on an activation
// badge into the table delegate's toggle. Main thread only.

#include "ui/tables/GroupHeaderLayout.h"
#include "ui/tables/IconLabelLayout.h"
#include "lists/qt/OutlineView.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace glyphora {

class FontTableModel;

class FontTableCellDelegate : public QStyledItemDelegate, public CellContentHitTest {
    Q_OBJECT

public:
    static constexpr int fontRowHeight = 24;
    static constexpr int headerRowHeight = 36;
    static constexpr int badgeSize = 16;

    // What a click on a row's badge does: the table delegate's toggles.
    struct BadgeClicks {
        std::function<void(const QModelIndex& row)> toggleActivation;
        std::function<void(const QModelIndex& row)> toggleCollected;
    };

    // The cell delegate belongs to the view it paints; the model and the
    // table delegate behind the clicks outlive it.
    FontTableCellDelegate(FontTableModel& model, OutlineView* view, BadgeClicks clicks);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    bool hitsContent(const QRect& cell, const QModelIndex& index, const QPoint& point) const override;
    // A cell's own tool tip, else the whole text of a cell too narrow for it.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    // Whether the cell's text is cut to fit its column.
    bool isTextCut(const QRect& cell, const QModelIndex& index) const;

    // Where the parts of a header row or a text cell go, in the cell's own coordinates.
    GroupHeaderLayout::Frames headerFrames(const QRect& cell, const QModelIndex& index) const;
    IconLabelLayout::Frames cellFrames(const QRect& cell, const QModelIndex& index) const;
    // The activation badge's area in a cell or header, in view coordinates.
    QRect badgeRect(const QRect& cell, const QModelIndex& index) const;

private:
    bool isRightToLeft() const;
    // A selected row lies on the theme's selection colour: its text and
    // marks take the selection label colour.
    void paintHeader(QPainter& painter, const QRect& rect, const QModelIndex& index, bool selected) const;
    void paintCell(QPainter& painter, const QRect& rect, const QModelIndex& index, bool selected) const;

    FontTableModel& model_;
    QPointer<OutlineView> view_;
    BadgeClicks clicks_;
};

} // namespace glyphora
