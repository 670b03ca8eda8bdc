#pragma once
// The views of a pairing window beside its text: the sidebar, one cell per
// block placed by the blocks' frames, naming each block's font level with
// it, and the bottom bar that steps through the candidate families. Both
// draw themselves in the colours of a ThemeWrapper and follow the model
// through PairingModelSignals. The drop-down bridge pops a menu model up
// with its initial row under the pointer. Main thread only.

#include "fileops/FontDelegate.h"
#include "pairing/PairingModel.h"
#include "pairing/qt/ThemeWrapper.h"
#include "sidebar/MenuEntry.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QLabel;
class QMenu;
class QMimeData;
class QPropertyAnimation;
class QTimer;

namespace glyphora {

class FontDelegate;
class FontDragSource;
class FontDragger;

// The model's changes as a Qt signal; the subscription ends with this object.
class PairingModelSignals : public QObject {
    Q_OBJECT
public:
    PairingModelSignals(PairingModel& model, QObject* parent);

signals:
    void changed(PairingModel::Change change);

private:
    std::shared_ptr<Subscription<PairingModel::Change>> subscription_;
};

// Pops the menu up at `globalPos` with its initial row under the pointer
// (QMenu::exec(pos, action)); the rows' hovering and choosing reach the
// model; closing without a choice dismisses it. Answers whether a row was chosen.
bool popUpDropDown(DropDownMenuProviding& provider, QWidget* parent, const QPoint& globalPos);
// The same menu built without showing it, for tests and for exec().
QMenu* makeDropDownMenu(DropDownMenuProviding& provider, QWidget* parent, bool* chosen);

// The ids of the program's own fonts in drop data; none for any other data.
struct PairingDrop {
    std::vector<std::string> fontIDs;
    std::optional<std::string> primaryID;
};
std::optional<PairingDrop> readPairingDrop(const QMimeData* data);

// What a row's context menu does in its window: a font's details (font id,
// tab name) in the main window, quick tagging of the row's fonts (its family,
// or its one font), the settings of the row's block, and the window opened
// again in a new one.
struct PairingRowResponders {
    std::function<void(const FontDetailTarget&)> showFontDetails;
    std::function<void(const std::vector<ManagedFont>& fonts, const FontDelegate::Origin& origin)> quickAttach;
    std::function<void(std::size_t blockID)> showBlockOptions;
    std::function<void()> duplicateStudio;
};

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

class PairingSidebar : public QWidget {
    Q_OBJECT
public:
    PairingSidebar(PairingModel& model, ThemeWrapper& theme, QWidget* parent = nullptr);
    ~PairingSidebar() override;
    // The cell of a block; none when the block has none.
    PairingCandidateCell* cell(std::size_t blockID) const;
    void setFontDelegate(std::shared_ptr<FontDelegate> delegate);
    // Handed to every cell (see PairingCandidateCell).
    void setMenuResponders(PairingRowResponders responders);
    // Where the rows' drags start. Its dragger promises the fonts' files to
    // receivers outside the program when the keys ask for an export (the
    // "dragToExport" setting, reversed while Ctrl is held).
    FontDragSource& dragSource() const { return *dragSource_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    std::unique_ptr<FontDragSource> dragSource_;
    std::shared_ptr<FontDragger> dragger_;

    PairingModel& model_;
    ThemeWrapper& theme_;
    std::map<std::size_t, PairingCandidateCell*> cells_;
    std::shared_ptr<FontDelegate> fontDelegate_;
    PairingRowResponders responders_;
};

// One of the bar's icon buttons: a single-colour glyph in the theme's
// Action colour, ActionPressed while pressed and ActionDisabled when off.
class PairingIconButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { remove, back, forward, newWindow };
    PairingIconButton(Glyph glyph, ThemeWrapper& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    ThemeWrapper& theme_;
};

// The bar along the bottom. Its leading half, exactly as wide as the
// sidebar, holds a capsule with the remove button, the current family's
// place ("3 of 10", or "3" where that does not fit) and the previous and next
// buttons; while there is at most one family, a help bubble tells how to add
// more when the bar first shows and whenever the pointer enters the capsule.
// The rest of the bar, in the text's colours, holds the layout drop-down
// and the button that opens the pairing in a new window.
class PairingToolbar : public QWidget {
    Q_OBJECT
public:
    PairingToolbar(PairingModel& model, ThemeWrapper& theme, ThemeWrapper& contentTheme, QWidget* parent = nullptr);
    ~PairingToolbar() override;
    // The place as shown; fullPositionText() is the long form.
    QString positionText() const;
    QString fullPositionText() const { return fullPosition_; }
    QAbstractButton* previousButton() const { return previous_; }
    QAbstractButton* nextButton() const { return next_; }
    QAbstractButton* removeButton() const { return remove_; }
    QAbstractButton* duplicateButton() const { return duplicate_; }
    QAbstractButton* layoutButton() const { return layout_; }
    QWidget* capsule() const { return capsule_; }
    // The help bubble while it is shown; none otherwise.
    QWidget* helpPopover() const { return help_; }
    static constexpr int helpWidth = 200;
    static constexpr int helpInset = 4;
    // Where the help bubble goes (global coordinates): above the capsule's
    // top centre, inside the window's frame and the screen's free area, as
    // tall as its text needs at its width.
    static QRect helpGeometry(const QRect& window, const QRect& screen, const QPoint& capsuleTop, const QLabel& bubble);
    // Where the layout menu comes from (set by the window).
    std::function<QMenu*(QWidget* parent)> layoutMenu;
    // Keeps the leading half as wide as the sidebar.
    void setSidebarWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void fitPosition();
    // Shows the help while there is at most one family; hides it otherwise.
    void offerHelp();
    void placeHelp();
    void closeHelp();
    void openLayoutMenu();

    PairingModel& model_;
    ThemeWrapper& theme_;
    ThemeWrapper& contentTheme_;
    QWidget* candidates_ = nullptr;
    QWidget* capsule_ = nullptr;
    QLabel* position_ = nullptr;
    PairingIconButton* previous_ = nullptr;
    PairingIconButton* next_ = nullptr;
    PairingIconButton* remove_ = nullptr;
    PairingIconButton* duplicate_ = nullptr;
    QAbstractButton* layout_ = nullptr;
    QPointer<QWidget> help_;
    QString fullPosition_;
    QString shortPosition_;
    bool appeared_ = false;
    bool showingLayoutMenu_ = false;
};

} // namespace glyphora
