#include "window/qt/MainViewMenu.h"

#include "ui/theme/ImageResource.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/qt/UiText.h"
#include "detail/DetailViewOptions.h"
#include "window/MainMenuLayout.h"
#include "window/TypographyMenu.h"
#include "window/ViewMenuStates.h"
#include "window/qt/ActionRouter.h"
#include "window/qt/MainMenu.h"
#include "window/qt/ViewMenuActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QThread>

namespace glyphora {

namespace {

bool isInMenu(const QAction& action)
{
    for (QObject* object : action.associatedObjects())
        if (qobject_cast<QMenu*>(object))
            return true;
    return false;
}

void removeFromMenus(const QList<QAction*>& actions)
{
    for (QAction* action : actions)
        for (QObject* object : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(object))
                menu->removeAction(action);
}

void insertAtTop(QMenu& menu, const QList<QAction*>& actions)
{
    const QList<QAction*> present = menu.actions();
    menu.insertActions(present.isEmpty() ? nullptr : present.front(), actions);
}

void setOn(QAction& action, bool on)
{
    viewactions::setState(action, on ? ItemState::on : ItemState::off);
}

// Preferences notify on the writing thread; the menus change on the main one.
void onMainThread(QObject* context, std::function<void()> work)
{
    if (QThread::currentThread() == context->thread())
        work();
    else
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

} // namespace

MainViewMenu::MainViewMenu(ActionRouter& router, QWidget& shortcutWindow, std::shared_ptr<ThemeManager> themes,
                           DisplayConfigSource currentDisplayConfig)
    : router_(router), shortcutWindow_(&shortcutWindow), themes_(std::move(themes)),
      currentDisplayConfig_(std::move(currentDisplayConfig)), owner_(std::make_unique<QWidget>())
{
}

MainViewMenu::~MainViewMenu()
{
    for (const QPointer<QMenu>& menu : watched_)
        if (menu)
            menu->removeEventFilter(this);
    for (const QPointer<QShortcut>& shortcut : shortcuts_)
        delete shortcut.data();
    previewActions_.clear();
    // Deleting the owner deletes every item, which leaves the menus it was in.
    owner_.reset();
}

QList<QAction*> MainViewMenu::make(const ViewMenuItems& items)
{
    QList<QShortcut*> shortcuts;
    QList<QAction*> actions = viewactions::makeActions(items, *owner_, router_, shortcutWindow_, shortcuts);
    for (QShortcut* shortcut : shortcuts)
        shortcuts_.push_back(shortcut);
    return actions;
}

QAction* MainViewMenu::previewItem()
{
    if (!previewItem_) {
        ViewMenuItem item;
        item.title = uiText("view.menu.preview", "&Preview", "View menu item holding the preview presets, its letter "
                            "underlined")
                         .toStdString();
        item.marked = true;
        item.image.asset = ImageResource::symbolPreview.name;
        item.hasSubmenu = true;
        previewItem_ = make({item}).front();
        watch(*previewItem_->menu());
    }
    return previewItem_;
}

QAction* MainViewMenu::nightMode()
{
    if (!nightMode_)
        nightMode_ = make({ViewMenu::nightModeItem()}).front();
    return nightMode_;
}

QAction* MainViewMenu::alignment()
{
    if (!alignment_)
        alignment_ = make({ViewMenu::alignmentItem()}).front();
    return alignment_;
}

QAction* MainViewMenu::ordering()
{
    if (!ordering_)
        ordering_ = make({ViewMenu::sortingItem()}).front();
    return ordering_;
}

QAction* MainViewMenu::sidebarItem()
{
    if (!sidebarItem_)
        sidebarItem_ = make({ViewMenu::sidebarItem(true)}).front();
    return sidebarItem_;
}

void MainViewMenu::updateSidebarItem()
{
    // The responder that would toggle says how its sidebar stands; without
    // one the item is off and offers to show.
    const auto* sidebar =
        dynamic_cast<const SidebarStateProviding*>(actionTarget(router_.contentChain(), ViewAction::toggleSidebar));
    sidebarItem()->setText(QString::fromStdString(ViewMenu::sidebarTitle(sidebar && sidebar->isSidebarShown())));
}

const QList<QAction*>& MainViewMenu::overviewItems()
{
    if (!overviewItems_) {
        QList<QAction*> items =
            make({ViewMenu::gridItem(), ViewMenu::columnItem(), ViewMenu::listItem(), ViewMenuItem::separator(),
                  ViewMenu::collapseFamiliesItem()});
        items.push_back(ordering());
        overviewItems_ = items;
    }
    return *overviewItems_;
}

const QList<QAction*>& MainViewMenu::detailItems()
{
    if (!detailItems_)
        detailItems_ = make(detailContentMenuItems(ViewAction::showDetails, std::nullopt, true));
    return *detailItems_;
}

const QList<QAction*>& MainViewMenu::viewItems()
{
    if (!viewItems_) {
        QList<QAction*> items = make({ViewMenuItem::separator()});
        items.push_back(previewItem());
        items.push_back(alignment());
        ViewMenuItems options{ViewMenuItem::separator(),       ViewMenu::autoSizeItem(),
                              ViewMenu::metricsItem(),         ViewMenu::fontSmoothingItem(),
                              ViewMenu::outlinedTextItem(),    ViewMenu::underlinedTextItem(),
                              ViewMenuItem::separator(),       ViewMenu::increaseSizeItem()};
        for (ViewMenuItem& twin : ViewMenu::increaseTrackingItems())
            options.push_back(std::move(twin));
        for (ViewMenuItem item : {ViewMenu::decreaseSizeItem(), ViewMenu::decreaseTrackingItem(),
                                  ViewMenuItem::separator(), ViewMenu::showColorsItem(), ViewMenu::resetColorsItem()})
            options.push_back(std::move(item));
        items.append(make(options));
        items.push_back(nightMode());
        items.append(make({ViewMenuItem::separator()}));
        viewItems_ = items;
    }
    return *viewItems_;
}

const QList<QAction*>& MainViewMenu::typographyItems()
{
    if (!typographyItems_)
        typographyItems_ = make(TypographyMenu::items());
    return *typographyItems_;
}

QMenu* MainViewMenu::viewMenu() const
{
    return menu_ ? menu_->menuWithTag(MenuTags::viewMenu) : nullptr;
}

QMenu* MainViewMenu::typographyMenu() const
{
    return menu_ ? menu_->menuWithTag(MenuTags::typographyMenu) : nullptr;
}

void MainViewMenu::watch(QMenu& menu)
{
    for (const QPointer<QMenu>& known : watched_)
        if (known == &menu)
            return;
    watched_.push_back(&menu);
    QPointer<QMenu> target = &menu;
    connect(&menu, &QMenu::aboutToShow, this, [this, target] {
        if (target)
            menuNeedsUpdate(*target);
    });
    connect(&menu, &QMenu::aboutToHide, this, [target] {
        if (!target)
            return;
        viewactions::showAlternates(*target, false);
        viewactions::enableAll(*target);
    });
    menu.installEventFilter(this);
}

void MainViewMenu::install(MainMenu& menu, PreviewMenuSource* chooser,
                           std::function<std::optional<DetailTab>()> getCurrentDetail)
{
    chooser_ = chooser;
    getCurrentDetail_ = std::move(getCurrentDetail);
    menu_ = &menu;

    removeFromMenus(viewItems());
    removeFromMenus(typographyItems());
    removeFromMenus({sidebarItem()});
    if (QMenu* view = viewMenu()) {
        insertAtTop(*view, viewItems());
        // Beside Full Screen, among the window's own items.
        QAction* fullScreen = menu.itemFor(MenuCommand::toggleFullScreen);
        view->insertAction(fullScreen && view->actions().contains(fullScreen) ? fullScreen : nullptr, sidebarItem());
        watch(*view);
    }
    if (QMenu* typography = typographyMenu()) {
        insertAtTop(*typography, typographyItems());
        watch(*typography);
    }
    if (themes_)
        updateNightMode(themes_->theme().style);
    subscribe();
}

void MainViewMenu::subscribe()
{
    if (subscribed_)
        return;
    subscribed_ = true;
    QPointer<MainViewMenu> self = this;
    if (themes_)
        themes_->subscribe([self](const DisplayTheme& theme) {
            if (self)
                self->updateNightMode(theme.style);
        });
    Preferences& prefs = Preferences::shared();
    mainMenuPreferenceSubs_.push_back(prefs.notifier(Preferences::ordering()).subscribe([self](const Void&) {
        if (self)
            onMainThread(self, [self] {
                if (self)
                    self->updateOrdering(Ordering::saved());
            });
    }));
    for (QAction* item : overviewItems()) {
        const ItemValue value = viewactions::valueOf(*item);
        const auto* ref = std::get_if<PreferenceKeyRef>(&value);
        const auto* key = ref ? dynamic_cast<const Preferences::Key<bool>*>(ref->key) : nullptr;
        if (!key)
            continue;
        QPointer<QAction> target = item;
        mainMenuPreferenceSubs_.push_back(prefs.notifier(*key).subscribe([target, key](const Void&) {
            if (target)
                onMainThread(target, [target, key] {
                    if (target)
                        setOn(*target, Preferences::shared().boolValue(*key));
                });
        }));
    }
}

void MainViewMenu::updateNightMode(DisplayTheme::Style style)
{
    setOn(*nightMode(), viewmenustates::nightMode(style));
}

void MainViewMenu::updateOrdering(const Ordering& current)
{
    for (QAction* item : ordering()->menu()->actions())
        if (!item->isSeparator())
            setOn(*item, viewmenustates::ordering(viewactions::valueOf(*item), current));
}

void MainViewMenu::updateViewOptions(const DisplayOptions& options)
{
    for (QAction* item : viewItems())
        if (auto on = viewmenustates::viewOption(viewactions::valueOf(*item), options))
            setOn(*item, *on);
}

void MainViewMenu::updateAlignment(DisplayConfig::Alignment current)
{
    for (QAction* item : alignment()->menu()->actions())
        if (!item->isSeparator())
            setOn(*item, viewmenustates::alignment(viewactions::valueOf(*item), current));
}

void MainViewMenu::updateTypography(const DisplayFeatures& features)
{
    for (QAction* item : typographyItems()) {
        if (!item->menu()) {
            if (auto on = TypographyMenu::isOn(viewactions::valueOf(*item), features))
                setOn(*item, *on);
            continue;
        }
        std::vector<bool> children;
        for (QAction* child : item->menu()->actions()) {
            if (auto on = TypographyMenu::isOn(viewactions::valueOf(*child), features)) {
                setOn(*child, *on);
                children.push_back(*on);
            }
        }
        viewactions::setState(*item, TypographyMenu::parentState(children));
    }
}

void MainViewMenu::updateViewMenu(QMenu& view)
{
    if (otherWindowInFront && otherWindowInFront()) {
        removeFromMenus(overviewItems());
        removeFromMenus(detailItems());
        updateDetailOptions(view, false);
        return;
    }
    const std::optional<DetailTab> detail = getCurrentDetail_ ? getCurrentDetail_() : std::nullopt;
    if (detail) {
        for (QAction* item : detailItems())
            if (auto on = viewmenustates::detail(viewactions::valueOf(*item), *detail))
                setOn(*item, *on);
        if (!isInMenu(*detailItems().front())) {
            removeFromMenus(overviewItems());
            insertAtTop(view, detailItems());
        }
        updateDetailOptions(view, true);
        return;
    }
    updateDetailOptions(view, false);
    const Overview::Display layout = Overview::display(Preferences::shared());
    for (QAction* item : overviewItems())
        if (auto on = viewmenustates::layout(viewactions::valueOf(*item), layout))
            setOn(*item, *on);
    if (isInMenu(*overviewItems().front()))
        return;
    removeFromMenus(detailItems());
    insertAtTop(view, overviewItems());
}

void MainViewMenu::updateDetailOptions(QMenu& view, bool shown)
{
    // Made anew each time: their check marks follow the preferences.
    for (QAction* action : detailOptions_) {
        delete action->menu();
        delete action;
    }
    detailOptions_.clear();
    if (!shown)
        return;
    ViewMenuItems items{ViewMenuItem::separator()};
    for (ViewMenuItem& item : detailViewOptionsItems(Preferences::shared()))
        items.push_back(std::move(item));
    items.push_back(ViewMenuItem::separator());
    for (ViewMenuItem& item : detailCommandItems())
        items.push_back(std::move(item));
    detailOptions_ = make(items);
    const QList<QAction*> present = view.actions();
    const auto last = present.indexOf(detailItems().back());
    view.insertActions(last >= 0 && last + 1 < present.size() ? present[last + 1] : nullptr, detailOptions_);
}

void MainViewMenu::connectChoices(const QList<QAction*>& actions)
{
    for (QAction* action : actions) {
        if (QMenu* submenu = action->menu()) {
            connectChoices(submenu->actions());
            continue;
        }
        const int choice = viewactions::choiceOf(*action);
        if (choice <= 0)
            continue;
        connect(action, &QAction::triggered, this, [this, choice] {
            if (chooser_)
                chooser_->perform(choice);
        });
    }
}

void MainViewMenu::updatePreviewMenu(QMenu& previewMenu)
{
    for (QAction* action : previewActions_)
        delete action;
    previewActions_.clear();
    previewMenu.clear();
    if (!chooser_)
        return;
    if (auto config = currentDisplayConfig_ ? currentDisplayConfig_() : std::nullopt)
        chooser_->setCurrentContent(config->content);
    QList<QShortcut*> shortcuts;
    previewActions_ =
        viewactions::makeActions(chooser_->makeMenu(ViewAction::showPreviewOptions, "Ctrl+L"), previewMenu, router_,
                                 nullptr, shortcuts);
    previewMenu.addActions(previewActions_);
    connectChoices(previewActions_);
}

void MainViewMenu::menuNeedsUpdate(QMenu& menu)
{
    if (&menu == viewMenu()) {
        updateViewMenu(menu);
        if (auto config = currentDisplayConfig_ ? currentDisplayConfig_() : std::nullopt) {
            updateViewOptions(config->options);
            updateAlignment(config->alignment);
        }
        updateSidebarItem();
        viewactions::validate(menu, router_);
        viewactions::showAlternates(menu, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    } else if (&menu == typographyMenu()) {
        if (auto config = currentDisplayConfig_ ? currentDisplayConfig_() : std::nullopt)
            updateTypography(config->features);
        viewactions::validate(menu, router_);
    } else if (previewItem_ && &menu == previewItem_->menu()) {
        updatePreviewMenu(menu);
        viewactions::validate(menu, router_);
    }
}

bool MainViewMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                viewactions::showAlternates(*menu, event->type() == QEvent::KeyPress);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
