#include "window/qt/MainContentMenus.h"

#include "ui/panels/ColorManager.h"
#include "ui/panels/qt/PreviewColorPanel.h"
#include "ui/panels/qt/SizeSliderController.h"
#include "foundation/Preferences.h"
#include "window/MainContentActions.h"
#include "window/PreviewChoices.h"
#include "detail/DetailTabShowing.h"
#include "window/MainMenuLayout.h"
#include "navigation/Router.h"
#include "window/qt/ActionRouter.h"
#include "navigation/qt/ContentPrinting.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewMenu.h"
#include "window/qt/ViewMenuActions.h"
#include "ui/base/SharedTexts.h"
#include "ui/base/qt/UiText.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QMainWindow>
#include <QWindow>
#include <QMenu>
#include <QShortcut>

namespace glyphora {

MainContentMenus::MainContentMenus(Parts parts) : parts_(std::move(parts))
{
    if (parts_.themes) {
        colorPanel_ = new PreviewColorPanel(&parts_.window);
        colors_ = ColorManager::make(*colorPanel_);
        colorPanel_->attach(colors_);
        colors_->configureColorPanel(parts_.themes);
    }
    actions_ = std::make_unique<MainContentActions>(
        MainContentActions::Services{&parts_.router, &parts_.tools.tools(), parts_.themes, colors_});
    ToolsBar* tools = &parts_.tools;
    actions_->stepSlider = [tools](ViewAction action) {
        SizeSliderController* sliders = tools->sliderController();
        if (!sliders)
            return;
        switch (action) {
        case ViewAction::increaseSize: sliders->increaseSize(); break;
        case ViewAction::decreaseSize: sliders->decreaseSize(); break;
        case ViewAction::increaseTracking: sliders->increaseTracking(); break;
        case ViewAction::decreaseTracking: sliders->decreaseTracking(); break;
        default: break;
        }
    };
    Router* router = &parts_.router;
    QMainWindow* window = &parts_.window;
    actions_->canPrint = [router] { return contentprinting::canPrint(*router); };
    actions_->print = [router, window] { contentprinting::print(*router, window); };
    overviewActions_ = std::make_unique<OverviewViewActions>([router] { return router->stack().size() == 1; });

    screenActions_ = std::make_unique<TopScreenActions>([router]() -> ContentResponder* {
        return router->stack().size() >= 2 ? dynamic_cast<ContentResponder*>(router->top().get()) : nullptr;
    });

    // The overview's answers come before the main content's, as its views
    // sit inside the main content; the screen over the overview before both.
    ActionRouter::attachResponder(parts_.window, *screenActions_);
    ActionRouter::attachResponder(parts_.window, *overviewActions_);
    ActionRouter::attachResponder(parts_.window, *actions_);

    viewMenu_ = std::make_unique<MainViewMenu>(parts_.actionRouter, parts_.window, parts_.themes,
                                               [this] { return currentDisplayConfig(); });
    // A chosen sample text goes to the toolbar's previews.
    previewChoices_ = std::make_unique<PreviewChoices>(Preferences::shared(), [tools](const DisplayContent& content) {
        tools->tools().setContent(content);
    });
    // The detail pane on top names its tab.
    viewMenu_->install(parts_.menu, previewChoices_.get(), [router]() -> std::optional<DetailTab> {
        const auto* detail = router->stack().size() >= 2 ? dynamic_cast<DetailTabShowing*>(router->top().get())
                                                         : nullptr;
        // A pane still choosing its first tab has the detail items too (their
        // keys work at once); the menu marks the tab when it opens.
        if (!detail)
            return std::nullopt;
        return detail->shownContent().value_or(DetailTab::familyPreview);
    });
    // A pairing window in front has the View menu without the main window's
    // screen items; they come back, keys and all, when the main window does.
    viewMenu_->otherWindowInFront = [this] { return activeWindowDisplayConfig && activeWindowDisplayConfig().has_value(); };
    installFileItems();
    installEditItems();
    // Ctrl+F moves the focus to the toolbar's search field from anywhere in
    // the window, as it does in the desktop's other programs; the field takes
    // it only while it searches what is shown.
    auto* find = new QShortcut(QKeySequence::Find, &parts_.window);
    find->setContext(Qt::WindowShortcut);
    ActionRouter* actions = &parts_.actionRouter;
    QObject::connect(find, &QShortcut::activated, &parts_.window, [actions] {
        ActionSender sender;
        actions->send(ViewAction::focusSearch, sender);
    });
    focusFollower_ =
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &parts_.window, [this] { routeChanged(); });
    routeChanged();
}

void MainContentMenus::installFileItems()
{
    QMenu* file = parts_.menu.menuWithTag(MenuTags::fileMenu);
    if (!file)
        return;
    ViewMenuItem newTag;
    newTag.title = uiText("menu.file.newTag", "&New Tag…", "Menu item opening the sidebar to name a new tag").toStdString();
    newTag.marked = true;
    newTag.action = ViewAction::newTag;
    newTag.shortcut = "Ctrl+Shift+N";
    ViewMenuItem clear;
    clear.marked = true;
    clear.title = uiText("menu.file.clearQuickCollection", "Clear &Quick Collection",
                         "Menu item taking every font out of the Quick Collection")
                      .toStdString();
    clear.action = ViewAction::clearQuickCollection;
    QList<QShortcut*> shortcuts;
    const QList<QAction*> made = viewactions::makeActions({newTag, clear, ViewMenuItem::separator()}, *file,
                                                          parts_.actionRouter, &parts_.window, shortcuts);
    newTagItem_ = made.value(0);
    clearQuickCollectionItem_ = made.value(1);
    // At the top, above Add Fonts.
    file->insertActions(file->actions().value(0), made);
    ActionRouter* router = &parts_.actionRouter;
    QObject::connect(file, &QMenu::aboutToShow, file, [file, router] { viewactions::validate(*file, *router); });
    QObject::connect(file, &QMenu::aboutToHide, file, [file] { viewactions::enableAll(*file); });
}

namespace {

// Brings the Edit menu's items in line with the focus just before a key is
// matched against the shortcuts (the key goes to the focused widget first
// as a shortcut override): a key whose item does not apply then reaches the
// widget instead (Delete in a list of another window, Ctrl+C in a field).
class EditKeyValidator final : public QObject {
public:
    EditKeyValidator(QMenu& menu, ActionRouter& router) : menu_(&menu), router_(router)
    {
        qApp->installEventFilter(this);
    }
    ~EditKeyValidator() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !menu_ || validating_)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (QAction* action : menu_->actions()) {
            if (action->shortcut().isEmpty() || action->shortcut() != pressed)
                continue;
            validating_ = true;
            viewactions::validate(*menu_, router_);
            validating_ = false;
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QMenu> menu_;
    ActionRouter& router_;
    bool validating_ = false;
};

} // namespace

void MainContentMenus::installEditItems()
{
    QMenu* edit = editMenu();
    if (!edit)
        return;
    namespace st = sharedtexts;
    const auto item = [](const std::string& title, ViewAction action, const char* shortcut) {
        ViewMenuItem made;
        made.title = title;
        made.action = action;
        made.shortcut = shortcut;
        return made;
    };
    const ViewMenuItems items{item(st::actionsCut(), ViewAction::cut, "Ctrl+X"),
                              item(st::actionsCopy(), ViewAction::copy, "Ctrl+C"),
                              item(st::actionsPaste(), ViewAction::paste, "Ctrl+V"),
                              ViewMenuItem::separator(),
                              item(st::actionsDelete(), ViewAction::deleteSelection, "Del")};
    QList<QShortcut*> shortcuts;
    // Their keys work in every window whose menu bar holds the menu (the
    // pairing windows' too), on the views of the active one.
    edit->addActions(viewactions::makeActions(items, *edit, parts_.actionRouter, nullptr, shortcuts));
    ActionRouter* router = &parts_.actionRouter;
    QObject::connect(edit, &QMenu::aboutToShow, edit, [edit, router] { viewactions::validate(*edit, *router); });
    editKeys_ = std::make_unique<EditKeyValidator>(*edit, parts_.actionRouter);
}

QMenu* MainContentMenus::editMenu() const
{
    return parts_.menu.menuWithTag(MenuTags::editMenu);
}

MainContentMenus::~MainContentMenus()
{
    QObject::disconnect(focusFollower_);
    ActionRouter::detachResponder(parts_.window, *actions_);
    ActionRouter::detachResponder(parts_.window, *overviewActions_);
    ActionRouter::detachResponder(parts_.window, *screenActions_);
}

void MainContentMenus::showPreviewOptions()
{
    ActionSender sender;
    sender.isMenuItem = true;
    // A window in front with no preview options of its own (the duplicates,
    // the family editor) leaves it to the main window's, whose previews the
    // font menus' samples change too.
    if (!parts_.actionRouter.send(ViewAction::showPreviewOptions, sender))
        actions_->performAction(ViewAction::showPreviewOptions, sender);
}

void MainContentMenus::showPreviewColors(const ActionSender& sender)
{
    ActionSender copy = sender;
    actions_->performAction(ViewAction::showPreviewColors, copy);
}

void MainContentMenus::routeChanged()
{
    if (QMenu* view = parts_.menu.menuWithTag(MenuTags::viewMenu))
        viewMenu_->updateViewMenu(*view);
}

std::optional<DisplayConfig> MainContentMenus::currentDisplayConfig() const
{
    if (activeWindowDisplayConfig)
        if (auto config = activeWindowDisplayConfig())
            return config;
    if (!parts_.window.isVisible())
        return std::nullopt;
    return parts_.tools.tools().displayConfig();
}

} // namespace glyphora
