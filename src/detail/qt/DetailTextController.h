#pragma once
// The Text tab of the detail pane: the viewed font in a text layout of
// several blocks, one TextBlockController each, stacked in a column whose
// width may be capped (the width lock, remembered under "detailTextWidth").
// The toolbar row in the footer switches layouts (one button per primary
// built-in layout and a menu of the custom ones), toggles the width lock and
// opens a pairing window. Blocks are edited through their settings popover,
// a block menu (edit, new, duplicate, cut, copy, paste, delete) and the Edit
// menu's items for the selected blocks; a drag
// on the background changes the size (horizontally) or the line height
// (vertically) of all blocks, and so does a pinch or Ctrl+wheel. A save that
// fails keeps the change in memory, rebuilds from the model and shows
// "Could not save layout". Main thread only.

#include "detail/DetailControlling.h"
#include "detail/TextTabRules.h"
#include "detail/qt/DetailTextView.h"
#include "foundation/Alerting.h"
#include "foundation/IndexSelection.h"
#include "foundation/Preferences.h"
#include "navigation/ViewAction.h"
#include "preview/TextLayoutMenu.h"
#include "preview/TextLayoutModel.h"
#include "preview/TextLayoutProvider.h"
#include "preview/qt/TextBlockController.h"
#include "preview/qt/TextLayoutsDialog.h"
#include "ui/gestures/MagnificationGesture.h"

#include <QMargins>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace glyphora {

class ContainerView;
class FontItem;

class DetailTextController : public DetailContentControlling,
                                   public Magnifyable,
                                   public DetailTextViewTab,
                                   public TextBlockControllerDelegate {
public:
    using OnShowPairingStudio = std::function<void(const std::shared_ptr<TextLayoutModel>&, QWidget* window)>;

    struct Options {
        // Where the width cap is remembered; none: the cap lives only in the tab.
        const Preferences::Key<std::int64_t>* maxWidthKey = nullptr;
        std::function<void()> onLayoutChange;
        OnShowPairingStudio onShowPairingStudio;
        // Present in the pairing studio: blocks take dropped fonts.
        std::function<void(const TextLayoutModel::BlockPtr&, const FontItemDescriptor&)> onDropFonts;
        // Present in the pairing studio: it shows size and line height itself.
        std::function<void(TextBlockInfoDisplay)> onShowInfo;
    };

    // The detail pane's form: an empty layout model over `fontItem` with the
    // provider as saver, then the provider's current layout. `provider`,
    // `prefs` and `alerter` outlive the tab.
    DetailTextController(std::shared_ptr<const FontItem> fontItem, const DisplayConfig& config,
                         TextLayoutProvider& provider, Preferences& prefs, Alerting& alerter, Options options);
    // Over a model made elsewhere (the pairing studio), with its selection.
    DetailTextController(std::shared_ptr<TextLayoutModel> model, std::shared_ptr<IndexSelection> selection,
                         TextLayoutProvider& provider, Preferences& prefs, Alerting& alerter, Options options);
    ~DetailTextController() override;

    const std::shared_ptr<TextLayoutModel>& model() const { return model_; }
    // The block views, in the model's order. A long layout (more than
    // TextTabRules::kEagerBlocks blocks) has views only for the blocks near
    // the visible part of the tab, from firstBuiltBlock() on.
    const std::vector<TextBlockController*>& blockControllers() const { return blockControllers_; }
    std::size_t firstBuiltBlock() const { return firstBuilt_; }
    // The view of the model's block `index`; null while it has none.
    TextBlockController* blockController(std::size_t index) const;
    // Every block's top and height in the tab's view: measured where the block
    // has a view, its stand-in height elsewhere.
    struct BlockFrame {
        double top = 0;
        double height = 0;
    };
    std::vector<BlockFrame> blockFrames() const;
    // Gives views to the blocks near the visible part of a long layout and
    // takes them from the others, keeping the block at the visible top in
    // its place; nothing for a short layout. Called on scrolls and resizes.
    void updateBlockWindow() override;
    QWidget* view() const;
    QWidget* list() const;
    QToolButton* widthLock() const { return widthLock_; }
    QToolButton* pairingButton() const { return pairingButton_; }
    QButtonGroup* switcher() const { return switcher_; }

    // The cap of the list's width: the stored value with a key, else the
    // tab's own; 99999 is no cap.
    int maxWidth() const override;

    // Room around the column of blocks, and the inset of the coloured
    // backing from the view's edges.
    const QMargins& margins() const override { return margins_; }
    const QMargins& backgroundMargins() const override { return backgroundMargins_; }
    void setMargins(const QMargins& margins, const QMargins& backgroundMargins);
    void toggleWidthLock();

    // Layouts.
    void switchLayout(const TextLayout::ID& id);
    void duplicateLayout();
    void newLayout();
    void selectCurrentLayoutButton();
    // The layouts menu (the caller pops it up; the tab deletes it on close),
    // with the primary layouts too for a window that has no buttons for them.
    QMenu* makeLayoutMenu(bool includingPrimary = false);
    // Shows a path of the layouts folder in the file manager, or says where it is.
    std::function<void(const std::filesystem::path&)> revealer();
    // "Manage Layouts...": the window that renames and removes the user's layouts.
    void manageLayouts();
    TextLayoutsDialog* layoutsDialog() const { return layoutsDialog_; }

    // Blocks and commands.
    void reloadBlocks();
    QMenu* addBlockMenu(const TextLayoutModel::BlockPtr& target) override;
    enum class Command { edit, addNew, duplicate, cut, copy, paste, remove };
    // Runs a command for the target (none: the background or the menu bar).
    void perform(Command command, const TextLayoutModel::BlockPtr& target);
    bool isEnabled(Command command, const TextLayoutModel::BlockPtr& target, bool inMainMenu) const;
    std::set<std::size_t> targetIndices(const TextLayoutModel::BlockPtr& target, bool hasTarget) const;
    void insertBlocks(const std::vector<TextLayoutModel::BlockPtr>& blocks, const TextLayoutModel::BlockPtr& after);
    void removeBlocks(const std::set<std::size_t>& indices);
    void showSaveFailure(const std::string& reason);

    // ContentResponder: the Edit menu's Cut, Copy, Paste and Delete (and
    // their keys) act on the selected blocks; Paste needs no selection.
    bool handlesAction(ViewAction action) const override;
    bool validateAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;

    // Size and line-height drags, pinches, badges.
    void beginDrag(QPointF point, Qt::KeyboardModifiers modifiers) override;
    void dragTo(QPointF point) override;
    void endDrag() override;
    void setInfoVisible(TextBlockInfoDisplay display) override;
    bool allowDragMagnification = true;
    bool isEditingBlock() const override { return isEditingBlock_; }

    // Navigation.
    void scrollToBlock(std::size_t index);
    void selectNextBlock(KeyScrollStep step);
    void selectPreviousBlock(KeyScrollStep step);

    // DetailContentControlling and the toolbar.
    QWidget* contentView() override;
    QWidget* auxiliaryView() override;
    void show(const DisplayConfig& config) override;
    void update(const DisplayConfig& config) override;
    void setTheme(const DisplayTheme& theme) override;
    void setFeatures(const DisplayFeatures& features) override;
    void setOptions(const DisplayOptions& options) override;
    Magnifyable* magnifier(const MagnificationGesture& gesture) override;
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;

    // Magnifyable: a pinch step on the size (the line height with Alt).
    void magnify(double magnification) override;
    void step(int steps) override;
    bool pinchOnLineHeight = false;
    void setPinchOnLineHeight(bool onLineHeight) override { pinchOnLineHeight = onLineHeight; }

    // TextBlockControllerDelegate.
    void selectBlock(const TextLayoutModel::BlockPtr& block, Qt::KeyboardModifiers modifiers) override;
    QMenu* blockMenu(const TextLayoutModel::BlockPtr& block) override;
    void beginEditing(const TextLayoutModel::BlockPtr& block) override;
    void endEditing(const TextLayoutModel::BlockPtr& block) override;
    void dropFonts(const FontItemDescriptor& descriptor, const TextLayoutModel::BlockPtr& block) override;
    Alerting& alerter() override { return alerter_; }

private:
    void setupViews();
    void applyLayout(const TextLayout& layout);
    void setBlocks(const std::vector<TextLayoutModel::BlockPtr>& blocks);
    void updateBlockViews();
    void applyMaxWidth();
    void applyConfig(const DisplayConfig& config);
    std::optional<std::size_t> indexOf(const TextLayoutModel::BlockPtr& block) const;
    PreviewColors colors() const;
    std::vector<double> blockTops() const;
    std::vector<bool> blocksWithText() const;
    TextBlockController* makeBlockController(std::size_t index, const PreviewColors& blockColors);
    // Long layouts: views for the blocks [first, end), the others stand-ins.
    void buildBlockWindow(std::size_t first, std::size_t end);
    TextTabRules::BlockColumn blockColumn() const;
    // The part of the column of blocks shown now, in the list's coordinates.
    std::pair<double, double> visibleColumnPart() const;

    std::shared_ptr<TextLayoutModel> model_;
    std::shared_ptr<IndexSelection> selection_;
    TextLayoutProvider& provider_;
    Preferences& prefs_;
    Alerting& alerter_;
    Options options_;
    std::shared_ptr<Subscription<TextLayoutModel::Change>> modelListener_;
    SimpleNotifier<Void>::SubscriptionPtr selectionListener_;
    std::unique_ptr<TextTabRules::MagnifyDrag> drag_;
    std::unique_ptr<TextLayoutMenu> layoutMenu_;
    QPointer<TextLayoutsDialog> layoutsDialog_;
    int ownMaxWidth_ = TextTabRules::kUnlockedWidth;
    QMargins margins_{16, 32, 16, 32};
    QMargins backgroundMargins_{6, 0, 6, 0};
    bool isEditingBlock_ = false;

    QPointer<DetailTextView> view_;
    QPointer<QWidget> auxiliary_;
    ContainerView* background_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QButtonGroup* switcher_ = nullptr;
    QToolButton* customButton_ = nullptr;
    QToolButton* widthLock_ = nullptr;
    QToolButton* pairingButton_ = nullptr;
    std::vector<TextBlockController*> blockControllers_;
    // A long layout: the blocks without a view stand in as the heights of two spacers.
    bool windowed_ = false;
    bool updatingWindow_ = false;
    std::size_t firstBuilt_ = 0;
    double estimatedHeight_ = TextTabRules::kEstimatedBlockHeight;
    QWidget* topSpacer_ = nullptr;
    QWidget* bottomSpacer_ = nullptr;
    TextBlockInfoDisplay infoDisplay_ = TextBlockInfoDisplay::none;
};

} // namespace glyphora
