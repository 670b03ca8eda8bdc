#pragma once
// The View and Typography menus of the main menu, kept current. The View
// menu (tag 3000) begins with the overview's section (layouts, grouping,
// sorting) or, while a font is open in detail, the detail views; then the
// fixed section (Preview, Alignment, the display options, size and tracking
// steps, colours, Night Mode); then the menu's own items, with Show Sidebar
// (or Hide Sidebar, as the active window's sidebar stands) before Full
// Screen. The Typography
// menu (tag 12000) begins with the feature groups, Language and Reset.
//
// The items are made once and moved between menus, never made again; each
// opening of a menu recomputes its section and states from the front
// preview's settings, and the sort items, Group by Family and Night Mode
// follow their settings while the menus are closed. Main thread only.

#include "foundation/Preferences.h"
#include "window/PreviewMenuSource.h"
#include "navigation/ViewMenu.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QShortcut;
class QWidget;

namespace glyphora {

class ActionRouter;
class MainMenu;
class ThemeManager;

class MainViewMenu : public QObject {
    Q_OBJECT
public:
    // The settings of the preview area in front; none without one.
    using DisplayConfigSource = std::function<std::optional<DisplayConfig>()>;

    // `router` outlives this object; the alternates' and twins' shortcuts
    // live on `shortcutWindow`. Without a theme manager Night Mode keeps
    // its state.
    MainViewMenu(ActionRouter& router, QWidget& shortcutWindow, std::shared_ptr<ThemeManager> themes,
                 DisplayConfigSource currentDisplayConfig);
    ~MainViewMenu() override;

    // Puts the items at the top of the View and Typography menus (a second
    // call moves them, never copies them) and starts following the settings.
    // `chooser` fills the Preview submenu (none leaves it empty); held
    // weakly, it outlives this object. `getCurrentDetail` names the detail
    // view on screen, none while the overview shows.
    void install(MainMenu& menu, PreviewMenuSource* chooser,
                 std::function<std::optional<DetailTab>()> getCurrentDetail);

    // Brings the View menu's first section in line with the screen.
    void updateViewMenu(QMenu& viewMenu);
    // Whether another window of the program with menus of its own (a pairing
    // window) is the active one: the items of the main window's screens
    // (overview, detail pane) then leave the View menu.
    std::function<bool()> otherWindowInFront;
    void updateOrdering(const Ordering& ordering);
    void updateViewOptions(const DisplayOptions& options);
    void updateAlignment(DisplayConfig::Alignment alignment);
    void updateTypography(const DisplayFeatures& features);
    void updatePreviewMenu(QMenu& previewMenu);
    // The chooser performs the rows that carry its numbers.
    void connectChoices(const QList<QAction*>& actions);
    void updateNightMode(DisplayTheme::Style style);
    // Names the sidebar item after the active window's sidebar.
    void updateSidebarItem();
    // What opening a menu runs (the View menu, the Typography menu, the
    // Preview submenu); other menus are left alone.
    void menuNeedsUpdate(QMenu& menu);

    const QList<QAction*>& viewItems();
    const QList<QAction*>& overviewItems();
    const QList<QAction*>& detailItems();
    const QList<QAction*>& typographyItems();
    QAction* previewItem();
    QAction* nightMode();
    QAction* alignment();
    QAction* ordering();
    QAction* sidebarItem();

private:
    QList<QAction*> make(const ViewMenuItems& items);
    // The detail pane's options and commands after its tabs, while it shows.
    void updateDetailOptions(QMenu& view, bool shown);
    QMenu* viewMenu() const;
    QMenu* typographyMenu() const;
    void watch(QMenu& menu);
    void subscribe();
    bool eventFilter(QObject* watched, QEvent* event) override;

    ActionRouter& router_;
    QPointer<QWidget> shortcutWindow_;
    std::shared_ptr<ThemeManager> themes_;
    DisplayConfigSource currentDisplayConfig_;
    // Owns every item and submenu made here.
    std::unique_ptr<QWidget> owner_;
    QList<QPointer<QShortcut>> shortcuts_;
    QPointer<MainMenu> menu_;
    PreviewMenuSource* chooser_ = nullptr;
    std::function<std::optional<DetailTab>()> getCurrentDetail_;
    std::vector<SimpleNotifier<Void>::SubscriptionPtr> mainMenuPreferenceSubs_;
    bool subscribed_ = false;
    QList<QPointer<QMenu>> watched_;

    std::optional<QList<QAction*>> viewItems_;
    std::optional<QList<QAction*>> overviewItems_;
    std::optional<QList<QAction*>> detailItems_;
    std::optional<QList<QAction*>> typographyItems_;
    QAction* previewItem_ = nullptr;
    QAction* nightMode_ = nullptr;
    QAction* alignment_ = nullptr;
    QAction* ordering_ = nullptr;
    QAction* sidebarItem_ = nullptr;
    QList<QAction*> previewActions_;
    QList<QAction*> detailOptions_;
};

} // namespace glyphora
