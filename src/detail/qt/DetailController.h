#pragma once
// The detail pane: one font of one family on the router, with a header
// (large preview, family badge, tab switchers), a scrolling body that holds
// the chosen tab's view and a footer for the tab's small controls. Tabs are
// made once through DetailTabFactories (the content tabs again when the
// viewed font changes) and the chosen tab is remembered. The pane's
// coordinator drives it as the family changes. Escape, Alt+Left, Ctrl+[ and
// Backspace (outside a text field) go back, as Space does. Main thread only.

#include "detail/DetailCommandRules.h"
#include "detail/DetailCoordinator.h"
#include "detail/DetailHeaderSizing.h"
#include "detail/DetailStorage.h"
#include "detail/DetailTabHost.h"
#include "detail/qt/DetailTabFactories.h"
#include "preview/PreviewCellPointer.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/gestures/qt/KeyScroller.h"
#include "detail/DetailTabShowing.h"
#include "navigation/Routable.h"
#include "navigation/ViewAction.h"
#include "navigation/qt/ContentPrinting.h"
#include "detail/qt/DetailCommandHost.h"
#include "navigation/qt/RoutableView.h"

#include <QPointer>
#include <QVariantAnimation>

#include <map>
#include <memory>
#include <optional>

class QMenu;

namespace glyphora {

class DetailBodyView;
class DetailCommands;
class DetailFooterView;
class DetailHeaderView;
class FontDragSource;
class FontDragger;
struct MenuEntry;
class PreviewCell;
class TagAttachPopoverController;

class DetailController final : public ContainerView,
                               public Routable,
                               public RoutableView,
                               public DetailViewing,
                               public DetailTabHost,
                               public ContentResponder,
                               public ToolsDelegate,
                               public DetailTabShowing,
                               public PrintCoordinatorProvider,
                               public DetailCommandHost,
                               private PreviewCellDelegate,
                               public std::enable_shared_from_this<DetailController> {
    Q_OBJECT
public:
    enum class PreviewMode { none, immediate, animated };

    // The coordinator is held weakly. The source cell (the overview's cell
    // the pane opens from) lends the header its settings and height.
    DetailController(const std::shared_ptr<DetailCoordinator>& coordinator, const DetailCoordinator::Request& request,
                     std::string routeName, DetailTabFactories factories, Preferences& prefs);
    ~DetailController() override;

    // --- Routable
    std::string routeName() const override { return initialFontID_; }
    std::string title() const override { return routeName_; }
    ToolsDelegate* toolsDelegate() override { return this; }
    void routeDidChange(const RouteEvent& event) override;

    // --- RoutableView
    QWidget* view() override { return this; }
    QWidget* focusView() override { return this; }

    // --- DetailViewing
    std::size_t mainContainerIndex() const override { return mainContainerIndex_; }
    const FontItem& fontItem() const override { return fontItem_; }
    void setFontItem(const FontItem& item, std::optional<Detail> detail) override;
    void refreshHeader() override;
    std::shared_ptr<Routable> route() override { return shared_from_this(); }

    // --- DetailTabHost
    const FontItem& viewedFont() const override { return fontItem_; }
    const DisplayConfig& displayConfig() const override { return lastDisplayConfig_; }
    const std::shared_ptr<Container>& family() const override { return container_; }
    std::optional<ManagedFont> viewedStoredFont() const override;
    std::shared_ptr<DetailCoordinator> coordinator() const override { return coordinator_.lock(); }
    void tabChoseFeatures(const DisplayFeatures& features) override;
    void tabCommittedFeature(const DisplayFeature& feature, bool enabled) override;
    void tabChangedVariations(const DisplayConfig& config) override;
    void tabChangedTextLayout() override;

    // --- ContentResponder: the View menu's tabs (Ctrl+1 … Ctrl+7) and the
    // pane's commands (default tab, target family, Select All, Deselect
    // All, Quick Attach, pairing); what the tab on screen answers itself
    // (the Edit menu's items on the Text tab) goes to the tab.
    bool handlesAction(ViewAction action) const override;
    bool validateAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;

    // --- PrintCoordinatorProvider: on the Text tab its text layout as
    // shown; elsewhere the page of preview and facts, then the grid of the
    // characters (the Characters tab's when it was opened).
    std::shared_ptr<PrintCoordinator> printCoordinator() override;

    // The pane's commands and header gestures (see DetailCommands).
    DetailCommands& commands() const { return *commands_; }
    DetailFontSets fontSets() const;
    void quickAttach(DetailFontOrigin origin);
    void showHeaderContextMenu(QPoint globalPos);
    void showFamilyMenu(QWidget& below);
    QMenu* shownMenu() const;
    const std::shared_ptr<TagAttachPopoverController>& quickAttachPopover() const;
    // Where the header's drags start; tests replace its executor.
    FontDragSource& dragSource() const { return *dragSource_; }

    // --- ToolsDelegate: the toolbar's settings, forwarded to the tab on screen.
    // The pane starts from the provider's settings (held weakly: the
    // provider outlives its delegates).
    void setDisplayConfigProvider(const DisplayConfigProvider* provider) override;
    void setFeatureChooser(FeatureChooser* chooser) override { featureChooser_ = chooser; }
    void setContent(const DisplayContent& content) override;
    // A new size from the toolbar holds the header at the size that follows
    // it, whatever the body's scrolling did to it before.
    void setPointSize(double size) override;
    void setTracking(double tracking) override;
    void setCompareItem(const std::optional<FontItem>& item) override;
    void setTheme(const DisplayTheme& theme) override;
    void setAlignment(DisplayConfig::Alignment alignment) override;
    void setFeatures(const DisplayFeatures& features) override;
    // Options equal to the pane's change nothing.
    void setOptions(const DisplayOptions& options) override;
    // The toolbar's search field stays on over the pane: what it finds is
    // shown on the overview, which the search brings back.
    bool isSearchEnabled() const override { return true; }
    // A pinch or Ctrl+wheel over the body zooms what the tab on screen
    // names; over the header nothing.
    Magnifyable* magnifier(const MagnificationGesture& gesture) override;
    // The default tab, Target Family Fonts and the selection mode.
    std::optional<ViewMenuItems> viewOptionsMenu() const override;
    std::optional<std::string> viewToggleImage() const override;

    // Shows the tab (nothing while the pane is leaving).
    void showTab(Detail detail) override;
    // --- DetailTabShowing: the interface script switches tabs through it.
    void showContent(DetailTab tab) override { showTab(tab); }
    std::optional<DetailTab> shownContent() const override { return detail_.current(); }
    std::optional<Detail> currentDetail() const override { return detail_.current(); }
    // The tab's controller, made on first use; an empty page when its slot is empty.
    DetailContentControlling* contentController(Detail detail);
    DetailContentControlling* shownController() const override { return contentController_; }
    void updateAvailableTabs();

    void updatePreviewForScroll();
    void updatePreview(PreviewMode mode, std::optional<HeaderPreviewSize> size, double scrollPosition,
                       bool measuresScroll);
    // A click on the header: the header keeps (or stops keeping) its size.
    void togglePreviewSize();
    // The header's resize after a click, animated unless motion is reduced;
    // none before the first.
    QVariantAnimation* headerAnimation() const { return headerAnimation_; }

    // The keys that go back to the overview, as Space and the Back button
    // do: Escape, Alt+Left, Ctrl+[, the Back key, and Backspace while no
    // field that takes typing has the focus. A key only comes here when
    // nothing inside the pane took it (a field's Escape ends its edit first).
    static bool isBackKey(const QKeyEvent& event);

    bool isHiding() const override { return isHiding_; }
    // Called once the pane has left the router.
    std::function<void()> onRouteGone;
    DetailHeaderView& header() const override { return *header_; }
    DetailBodyView* body() const { return body_; }
    DetailFooterView* footer() const { return footer_; }
    const DetailHeaderSizing& headerSizing() const { return *sizing_; }
    const std::map<Detail, double>& storedScroll() const { return storedScroll_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- PreviewCellDelegate
    void previewCellClicked(bool shift) override;
    void previewCellActionClicked() override;
    void previewCellActivationClicked() override;
    void previewCellActivationShiftClicked() override;
    void previewCellRightClicked() override;
    bool previewCellLongPressed(bool onAction, bool onActivation) override;
    void previewCellDragStarted(Point windowPoint) override;

    // --- DetailCommandHost: what the commands read and change of the pane.
    Preferences& preferences() const override { return prefs_; }
    std::vector<ManagedFont> headerFonts() const override;
    FontDragSource* headerDragSource() const override { return dragSource_.get(); }
    void updatePreviewAtOnce() override;
    DetailContentControlling* madeTab(Detail detail) const override;

    // The tab on screen when it answers the action itself.
    ContentResponder* tabResponder(ViewAction action) const;
    void assemble();
    // On top again after a covering screen went: the toolbar's settings, the header.
    void reveal();
    // Adds the header fonts to the Quick Collection, or takes them out when all are in it.
    void toggleHeaderFontsInQuickCollection();
    void layoutParts();
    void close();
    double measuredScroll() const;
    void forwardConfig();
    void animateHeader(int height, double seconds);

    std::weak_ptr<DetailCoordinator> coordinator_;
    std::shared_ptr<Container> container_;
    std::size_t mainContainerIndex_ = 0;
    FontItem fontItem_;
    std::string routeName_;
    std::string initialFontID_;
    DetailStorage detail_;
    DetailTabFactories factories_;
    Preferences& prefs_;
    DisplayConfig lastDisplayConfig_;
    const DisplayConfigProvider* displayConfigProvider_ = nullptr;
    FeatureChooser* featureChooser_ = nullptr;
    bool isHiding_ = false;
    bool isAssembled_ = false;
    bool isSwitchingTabs_ = false;
    bool isUpdatingPreview_ = false;

    DetailHeaderView* header_ = nullptr;
    DetailBodyView* body_ = nullptr;
    DetailFooterView* footer_ = nullptr;
    std::unique_ptr<DetailHeaderSizing> sizing_;
    std::optional<HeaderPreviewSize> previewSizeCache_;
    std::map<Detail, double> storedScroll_;
    KeyScroller keyScroller_;
    std::map<Detail, std::shared_ptr<DetailContentControlling>> tabs_;
    DetailContentControlling* contentController_ = nullptr;
    std::unique_ptr<FontDragSource> dragSource_;
    std::shared_ptr<FontDragger> dragger_;
    QPointer<QVariantAnimation> headerAnimation_;
    std::unique_ptr<DetailCommands> commands_;
};

} // namespace glyphora
