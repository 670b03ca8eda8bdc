#include "app/qt/ShellMainWindow.h"

#include "window/qt/ViewMenuActions.h"

#include "app/qt/ApplicationTheme.h"
#include "app/qt/GlyphoraApplication.h"

#include "ui/frames/SidebarSplit.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/frames/qt/SplitView.h"
#include "ui/frames/qt/SplitViewController.h"
#include "window/qt/ActionRouter.h"
#include "window/MainContentActions.h"
#include "window/qt/MainContentMenus.h"
#include "window/qt/MainMenu.h"
#include "window/qt/MainViewController.h"
#include "window/qt/MainWindow.h"
#include "window/qt/MainWindowController.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/RouteView.h"
#include "window/qt/TitlebarManager.h"
#include "window/qt/ToolsBar.h"
#include "window/qt/ViewMenuActions.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>


namespace glyphora {

ShellMainWindow::ShellMainWindow(std::shared_ptr<Router> router, std::shared_ptr<ThemeManager> themes)
    : controller_(std::make_unique<MainWindowController>()),
      router_(std::make_unique<ActionRouter>(controller_->window())),
      menu_(std::make_unique<MainMenu>(controller_->window(), *router_)),
      sidebarPane_(new ContainerView), mainView_(new MainViewController(std::move(router)))
{
    MainWindow& window = controller_->window();
    window.setWindowTitle(QStringLiteral("Glyphora"));
    titlebar().setTitle(QStringLiteral("Glyphora"));
    router_->setApplicationResponder(this);

    // The factory puts the sidebar's views into this pane when it makes the sidebar.
    sidebarPane_->setObjectName(QStringLiteral("sidebarPane"));
    split_ = std::make_unique<SplitViewController>(sidebarPane_, mainView_);
    window.setCentralWidget(&split_->view());
    mainView_->setDisplay(&titlebar());
    // The toolbar over the routes acts on the top screen's content.
    tools_ = new ToolsBar(Preferences::shared());
    tools_->setObjectName(QStringLiteral("toolsBar"));
    mainView_->setToolsView(tools_);
    // The View and Typography menus act on the content; the View menu's
    // first section follows the top screen.
    if (auto* application = dynamic_cast<GlyphoraApplication*>(QCoreApplication::instance());
        !themes && application && application->theme())
        themes = application->theme()->manager();
    contentMenus_ = std::make_unique<MainContentMenus>(
        MainContentMenus::Parts{window, *router_, *menu_, mainView_->router(), *tools_, std::move(themes)});
    QPointer<ToolsBar> tools = tools_;
    MainContentMenus* menus = contentMenus_.get();
    mainView_->onToolsDelegate = [tools, menus](ToolsDelegate* delegate) {
        if (tools)
            tools->tools().refreshForDelegate(delegate);
        menus->routeChanged();
    };
    // The content's view options pop up under their button; their actions
    // go through the router, as the View menu's do.
    ActionRouter* actionRouter = router_.get();
    tools_->onViewOptions = [tools, actionRouter](QWidget& button) {
        ToolsDelegate* delegate = tools ? tools->tools().delegate() : nullptr;
        const std::optional<ViewMenuItems> items = delegate ? delegate->viewOptionsMenu() : std::nullopt;
        if (!items)
            return;
        QMenu menu(&button);
        QList<QShortcut*> shortcuts;
        menu.addActions(viewactions::makeActions(*items, menu, *actionRouter, nullptr, shortcuts));
        viewactions::validate(menu, *actionRouter);
        menu.exec(button.mapToGlobal(QPoint(0, button.height())));
    };
    // Pinches and Ctrl+wheel anywhere in the content zoom what the screen on
    // top names, before the widget under the pointer scrolls with them.
    mainView_->setMagnificationHandler(tools_);
    previewOptions_ = std::make_unique<PreviewOptionsOverlay>(*mainView_, *tools_, Preferences::shared());
    // The View menu opens the same panel as the toolbar's toggle and moves
    // the focus to the toolbar's search field.
    PreviewOptionsOverlay* overlay = previewOptions_.get();
    menus->actions().showPreviewOptions = [overlay] { overlay->showPreviewOptions(nullptr); };
    // The panel's colour button opens the colour panel as a button does: it
    // never closes a panel already open (the overlay closes itself).
    overlay->onShowColors = [menus] { menus->showPreviewColors(ActionSender{}); };
    menus->actions().searchAcceptsFocus = [tools] {
        QWidget* field = tools ? tools->searchField() : nullptr;
        return field && field->isEnabled() && field->isVisibleTo(tools->window());
    };
    menus->actions().focusSearch = [tools] {
        if (QWidget* field = tools ? tools->searchField() : nullptr)
            field->setFocus(Qt::ShortcutFocusReason);
    };
    // Sheets attach under the content's toolbar, where the route view begins.
    QPointer<MainViewController> content = mainView_;
    controller_->getSheetTopOffset = [content]() -> double {
        return content ? content->routeView().geometry().top() : 0;
    };

    // Tab walks the sidebar, the toolbar (its search field last) and then the
    // content on top (the overview or a font's detail, and an open overlay);
    // F6 jumps between them.
    window.setFocusPanes([sidebar = QPointer<QWidget>(sidebarPane_), tools, content] {
        std::vector<QWidget*> panes;
        for (QWidget* pane : {sidebar.data(), static_cast<QWidget*>(tools.data()), static_cast<QWidget*>(content.data())})
            if (pane)
                panes.push_back(pane);
        return panes;
    });

    // The title strip follows the sidebar's width.
    SplitView* splitView = &split_->view();
    auto followSidebar = [this, splitView](const Notification& notification) {
        if (notification.sender == splitView)
            titlebar().setSidebarSize(splitView->sidebarWidth());
    };
    for (const char* name : {SplitViewNotifications::sidebarDidExpand, SplitViewNotifications::sidebarDidCollapse,
                             SplitViewNotifications::setUserSidebarSize})
        sidebarObservers_.push_back(NotificationCenter::defaultCenter().addObserver(name, splitView, followSidebar));
    // Every step of the sidebar's slide: the back button and the title move
    // with it rather than after it.
    sidebarObservers_.push_back(NotificationCenter::defaultCenter().addObserver(
        SplitViewNotifications::sidebarWillSetFrame, splitView, [this, splitView](const Notification& notification) {
            if (notification.sender != splitView)
                return;
            const auto width = notification.userInfo.find(SplitViewNotifications::widthKey);
            if (width == notification.userInfo.end())
                return;
            if (const double* value = std::get_if<double>(&width->second))
                titlebar().setSidebarSize(*value);
        }));
    titlebar().setSidebarSize(splitView->sidebarWidth());
    SplitViewController* split = split_.get();
    tools_->onToggleSidebar = [split] { split->toggleSidebar(); };
    // The View menu's Show or Hide Sidebar, while this window is the active one.
    menus->actions().toggleSidebar = [split] { split->toggleSidebar(); };
    menus->actions().sidebarShown = [splitView] { return !splitView->isCollapsed(); };
    // The view button acts on the screen on top (the overview: grid or list).
    tools_->onView = [tools] {
        if (tools)
            tools->tools().view();
    };
    tools_->onViewAlternate = [tools](const std::string& action) {
        if (tools)
            tools->tools().viewAlternate(action);
    };
}

void ShellMainWindow::applyTheme(const DisplayTheme& theme)
{
    mainView_->updateColors();
    titlebar().updateItems();
    tools_->applyTheme();
    tools_->tools().setTheme(theme);
}

MainWindow* ShellMainWindow::widget() const
{
    return &controller_->window();
}

TitlebarManager& ShellMainWindow::titlebar() const
{
    return controller_->titlebarManager();
}

ShellMainWindow::~ShellMainWindow()
{
    mainView_->onToolsDelegate = nullptr;
    contentMenus_.reset();
    router_->setApplicationResponder(nullptr);
}

void ShellMainWindow::setQuitHandler(std::function<void()> quit)
{
    quit_ = quit;
    menu_->setQuitHandler(std::move(quit));
}

void ShellMainWindow::setContentSize(int width, int height)
{
    widget()->resize(width, height);
}

void ShellMainWindow::center()
{
    // The frame included, on the screen's available area.
    MainWindow& window = *widget();
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void ShellMainWindow::setFrameAutosaveName(const std::string&)
{
    // The window keeps its frame under its own name ("MainWindow") and
    // restores it when it first shows.
}

void ShellMainWindow::showWindow()
{
    MainWindow& window = *widget();
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void ShellMainWindow::setCommandHandler(MenuCommand command, std::function<void()> perform)
{
    if (perform)
        commandHandlers_[command] = std::move(perform);
    else
        commandHandlers_.erase(command);
}

bool ShellMainWindow::handlesCommand(MenuCommand command) const
{
    return command == MenuCommand::quit || command == MenuCommand::showMainWindow ||
           commandHandlers_.contains(command);
}

bool ShellMainWindow::validateCommand(MenuCommand command) const
{
    return command != MenuCommand::quit || static_cast<bool>(quit_);
}

void ShellMainWindow::performCommand(MenuCommand command)
{
    if (command == MenuCommand::quit && quit_)
        quit_();
    else if (command == MenuCommand::showMainWindow)
        showWindow();
    else if (auto handler = commandHandlers_.find(command); handler != commandHandlers_.end())
        handler->second();
}

} // namespace glyphora
