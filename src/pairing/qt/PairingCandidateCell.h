#pragma once

#include "pairing/qt/PairingViews.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <string>

class QMenu;
class QPropertyAnimation;
class QTimer;

namespace glyphora {

// The cell beside one block: the family name over the style name, trailing,
// struck through when the family is no candidate. A block's information
// text takes the family name's place once it has been there 300 ms, with a
// short cross-fade; a change of the text shows at once, and the name comes
// back at once when it goes. The cell stands as high as its block; hovered,
// or as the last one, it grows to show both lines (hovering eases in and out
// over 0.2 s, none of it under reduced motion). Clicks anywhere select the
// block; menus, drags, drops and hovering answer over the lines only.
class PairingCandidateCell : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal revealed READ revealed WRITE setRevealed)
    Q_PROPERTY(qreal selection READ selection WRITE setSelection)
    Q_PROPERTY(qreal hover READ hover WRITE setHover)
public:
    PairingCandidateCell(PairingModel& model, ThemeWrapper& theme, QWidget* parent);
    void setRow(const PairingModel::Candidate& row);
    const PairingModel::Candidate& row() const { return row_; }
    // Places the cell beside its block.
    void place(int y, int width, int blockHeight, bool isLast);
    // How far the swap between family name and information has gone (0…1).
    qreal revealed() const { return revealed_; }
    void setRevealed(qreal value);
    // How far the selection plate has come in (0…1); it follows the row's
    // selection with a short ease-out.
    qreal selection() const { return selection_; }
    void setSelection(qreal value);
    // How far the hovered look has come in (0…1): the active colours and
    // the growth to both lines follow the pointer with a short ease-out.
    qreal hover() const { return hover_; }
    void setHover(qreal value);
    // The text in the family name's place: the information once revealed.
    const std::optional<std::string>& displayedInfo() const { return displayedInfo_; }
    bool isHovering() const { return hovering_; }
    bool isDropping() const { return dropping_; }
    // Fonts are dragged over a selected cell: the selected cells outline themselves.
    bool isDroppingSelected() const { return droppingSelected_; }
    // The two lines with their padding, across the cell's width.
    QRect contentRect() const;
    // The style line, which opens the styles menu of a selected row.
    QRect styleRect() const;
    // Starts the row's drag of its families' fonts through the sidebar's
    // font drag source; answers whether one started.
    bool startDrag();
    // The sidebar's; none: rows cannot be dragged.
    FontDragSource* dragSource = nullptr;
    QMenu* makeContextMenu();
    std::shared_ptr<FontDelegate> fontDelegate;
    // The menu rows that act on this window rather than through the font
    // delegate. None: the rows do nothing.
    PairingRowResponders responders;
    // Fonts dragged over a selected cell go to every selected block: the
    // sidebar tells every cell, and the selected ones outline themselves.
    std::function<void(bool)> onDroppingSelected;
    void setDroppingSelected(bool dropping);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void revealInfo(const std::optional<std::string>& info);
    void showInfo(const std::optional<std::string>& info);
    void setHovering(bool hovering);
    void setDropping(bool dropping);
    void applyHeight();
    QString nameLine(const std::optional<std::string>& info) const;
    int lineHeight() const;

    PairingModel& model_;
    ThemeWrapper& theme_;
    PairingModel::Candidate row_;
    bool hasRow_ = false;
    std::optional<std::string> displayedInfo_;
    // The name line before the last swap, fading out while revealed_ < 1.
    QString fadingLine_;
    qreal revealed_ = 1;
    qreal selection_ = 0;
    QPointer<QPropertyAnimation> selecting_;
    qreal hover_ = 0;
    QPointer<QPropertyAnimation> hoverFade_;
    QTimer* revealTimer_ = nullptr;
    std::optional<std::string> pendingInfo_;
    bool hovering_ = false;
    bool dropping_ = false;
    bool droppingSelected_ = false;
    int blockHeight_ = 0;
    bool isLast_ = false;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
};

} // namespace glyphora
