#pragma once
// One tag row of the sidebar as it is painted: its TagCellState, the fonts
// of its size class, and the running fades of its opacity and of its title
// moving aside for an icon. The sidebar delegate keeps one per tag row and
// paints the row from it; `repaint` asks the outline to redraw the row.
// Main thread only.

#include "sidebar/TagCellState.h"
#include "ui/timing/qt/Animator.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRectF>

#include <functional>

class QPainter;

namespace glyphora {

class TagCellView final : public QObject {
public:
    explicit TagCellView(std::function<void()> repaint, QObject* parent = nullptr);

    TagCellState& state() { return state_; }
    const TagCellState& state() const { return state_; }

    // The fonts of a size class (0 small, 1 medium, 2 large).
    void setSize(int sizeClass);
    const QFont& titleFont() const { return titleFont_; }
    const QFont& countFont() const { return countFont_; }

    // The values drawn now, on their way to the state's while a fade runs.
    double opacity() const { return opacity_; }
    double titleLeading() const { return leading_; }

    // The title's and the count's rectangles in a cell.
    QRectF titleRect(const QRectF& cell, bool rightToLeft) const;
    QRectF countRect(const QRectF& cell, bool rightToLeft) const;
    // Whether a horizontal position in the cell hits what the row draws.
    bool hitsContent(const QRectF& cell, double x, bool rightToLeft) const;

    void paint(QPainter& painter, const QRectF& cell, bool rightToLeft) const;

    // The theme's colour of a role.
    static QColor color(TagCellState::Color role);

private:
    void stateRefreshed();

    TagCellState state_;
    std::function<void()> repaint_;
    QFont titleFont_;
    QFont countFont_;
    double opacity_ = 1;
    double leading_ = TagCellState::leadingWithoutIcon;
    Animator fade_;
    Animator slide_;
};

} // namespace glyphora
