#pragma once
// The controller of one block of a text layout on screen: the rendered block
// (TextBlockView) inside its font drop zone, inset 8 by 12 points, and its
// info badge. A click selects the block (the owner decides), a double click
// opens the block's settings popover, whose edits re-render live and whose
// closing commits and saves once (TextBlockEditing); a right click, or a
// click with the Meta key (the context click of a one-button habit, as
// elsewhere in the program: Ctrl is the command key, and a Ctrl-click
// selects), opens the owner's block menu; a font dropped on a block that has
// text goes to the owner. The badge is a button at the block's top leading
// corner: it shows the size, or the line height while Alt is held, while the
// pointer is over the block or while the owner makes it sticky, and a click
// on it opens the block's settings. Main thread only.

#include "foundation/Alerting.h"
#include "preview/TextBlockInfoDisplay.h"
#include "preview/TextLayoutModel.h"
#include "preview/qt/TextBlockPopover.h"
#include "ui/drag/FontItemDescriptor.h"
#include "ui/base/qt/HoverManager.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QMenu;

namespace glyphora {

class ColorButton;
class TextBlockDropView;
class TextBlockView;

class TextBlockControllerDelegate {
public:
    virtual ~TextBlockControllerDelegate() = default;
    // A single click on the block.
    virtual void selectBlock(const TextLayoutModel::BlockPtr& block, Qt::KeyboardModifiers modifiers) = 0;
    // The context menu of the block (the caller pops it up and deletes it).
    virtual QMenu* blockMenu(const TextLayoutModel::BlockPtr& block) = 0;
    virtual void beginEditing(const TextLayoutModel::BlockPtr& block) = 0;
    virtual void endEditing(const TextLayoutModel::BlockPtr& block) = 0;
    virtual void dropFonts(const FontItemDescriptor& descriptor, const TextLayoutModel::BlockPtr& block) = 0;
    // Where a failed save is reported.
    virtual Alerting& alerter() = 0;
};

class TextBlockController : public QWidget, private Hoverable {
    Q_OBJECT
public:
    // `delegate` outlives the controller.
    TextBlockController(std::shared_ptr<TextLayoutModel> model, TextLayoutModel::BlockPtr block,
                        TextBlockControllerDelegate* delegate, bool canDropFonts, bool hasBadge,
                        const PreviewColors& colors, QWidget* parent = nullptr);
    ~TextBlockController() override;

    const TextLayoutModel::BlockPtr& block() const { return block_; }
    TextBlockView* blockView() const { return view_; }
    TextBlockDropView* dropView() const { return drop_; }
    bool hasBadge() const { return hasBadge_; }
    bool canRemove = true;

    // Shows the block's current state again (after the model changed it).
    void refresh(const PreviewColors& colors);
    void setInfoDisplay(TextBlockInfoDisplay display, bool sticky);
    TextBlockInfoDisplay infoDisplay() const { return infoDisplay_; }
    bool isInfoSticky() const { return sticky_; }
    // The badge's text for the display: "%.1f" of the size, "%.2f" of the
    // line height.
    QString badgeText() const;
    // The badge button; none without a badge. Shown only while it shows a value.
    ColorButton* badge() const { return badge_; }
    // Colours the badge for the block's display theme; the owner calls it
    // again when the display settings change.
    void applyTheme();

    void showBlockSettings();
    TextBlockPopover* popover() const { return popover_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hoverStateChanged(const HoverState& state) override;
    void updateBadge();
    // The block's name and description for screen readers: its text, its font and size.
    void updateAccessibleText();
    void placeBadge();
    void openMenu(const QPoint& globalPos);
    void updateDropRule();
    void endEditing();

    std::shared_ptr<TextLayoutModel> model_;
    TextLayoutModel::BlockPtr block_;
    TextBlockControllerDelegate* delegate_;
    bool canDropFonts_;
    bool hasBadge_;
    TextBlockDropView* drop_;
    TextBlockView* view_;
    PreviewColors colors_;
    TextBlockInfoDisplay infoDisplay_ = TextBlockInfoDisplay::none;
    bool sticky_ = false;
    ColorButton* badge_ = nullptr;
    HoverManager* hover_ = nullptr;
    QPointer<TextBlockPopover> popover_;
    QPointer<QObject> popoverObject_;
};

} // namespace glyphora
