#include "window/qt/MainMenu.h"

#include "window/MainMenuLayout.h"
#include "window/qt/ActionRouter.h"
#include "ui/menus/qt/MenuAccessKeys.h"
#include "ui/menus/qt/MenuBarKeys.h"
#include "ui/base/qt/UiText.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace glyphora {

namespace {

const char* const tagProperty = "glyphoraTag";
const char* const commandProperty = "glyphoraCommand";

QString textOf(const MenuText& text)
{
    return uiText(text.key, text.english, text.comment);
}

std::optional<MenuCommand> commandOf(const QAction& action)
{
    const QVariant value = action.property(commandProperty);
    if (!value.isValid())
        return std::nullopt;
    return commandNamed(value.toString().toStdString());
}

} // namespace

MainMenu::MainMenu(QMainWindow& window, ActionRouter& router) : QObject(&window), window_(window), router_(router)
{
    build();
    // The keyboard reaches every menu and item: F10 and Alt open the bar,
    // each menu and item has an underlined letter of its own.
    MenuBarKeys::install(window);
    accesskeys::follow(*window.menuBar());
}

void MainMenu::setQuitHandler(std::function<void()> handler)
{
    quitHandler_ = std::move(handler);
    if (QAction* quit = itemFor(MenuCommand::quit))
        quit->setEnabled(static_cast<bool>(quitHandler_));
}

bool MainMenu::isCommandItem(const QAction& action)
{
    return action.property(commandProperty).isValid();
}

int MainMenu::tagOf(const QAction& action)
{
    return action.property(tagProperty).toInt();
}

void MainMenu::build()
{
    QMenuBar* bar = window_.menuBar();
    for (const MenuLayout& layout : mainMenuLayout()) {
        QMenu* menu = bar->addMenu(textOf(layout.title));
        menu->menuAction()->setProperty(tagProperty, layout.tag);
        for (const MenuItemLayout& item : layout.items) {
            if (item.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(textOf(item.title));
            action->setProperty(tagProperty, item.tag);
            action->setVisible(!item.initiallyHidden);
            if (!item.shortcut.empty())
            {
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut), QKeySequence::PortableText));
                // The program's other windows have no menu bar of their own:
                // Close Window, the Window menu's keys and the rest reach the
                // router from them too, which sends them to the active window.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (item.command) {
                action->setProperty(commandProperty, QString::fromUtf8(commandName(*item.command).data(),
                                                                       qsizetype(commandName(*item.command).size())));
                connect(action, &QAction::triggered, this, [this, action] { trigger(*action); });
            } else {
                // The place of a submenu that a later component fills in.
                action->setMenu(new QMenu(menu));
                action->setEnabled(false);
            }
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(*menu); });
        connect(menu, &QMenu::aboutToHide, this, [this, menu] {
            for (QAction* action : menu->actions())
                if (auto command = commandOf(*action); command && *command != MenuCommand::quit)
                    action->setEnabled(true);
        });
    }
    setQuitHandler(nullptr);
}

void MainMenu::validate(QMenu& menu)
{
    for (QAction* action : menu.actions()) {
        auto command = commandOf(*action);
        if (!command)
            continue;
        if (*command == MenuCommand::quit) {
            action->setEnabled(static_cast<bool>(quitHandler_));
            continue;
        }
        action->setEnabled(router_.isEnabled(*command));
        // A switch (Full Screen) shows whether it is on for the window it acts on.
        const std::optional<bool> on = router_.state(*command);
        action->setCheckable(on.has_value());
        if (on)
            action->setChecked(*on);
    }
}

void MainMenu::trigger(QAction& action)
{
    auto command = commandOf(action);
    if (!command)
        return;
    if (*command == MenuCommand::quit) {
        if (quitHandler_)
            quitHandler_();
        return;
    }
    router_.send(*command);
}

QMenu* MainMenu::menuWithTag(int tag) const
{
    for (QAction* action : window_.menuBar()->actions())
        if (action->menu() && tagOf(*action) == tag)
            return action->menu();
    return nullptr;
}

QAction* MainMenu::itemWithTag(int menuTag, int itemTag) const
{
    QMenu* menu = menuWithTag(menuTag);
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && tagOf(*action) == itemTag)
            return action;
    return nullptr;
}

QAction* MainMenu::itemFor(MenuCommand command) const
{
    for (QAction* menuAction : window_.menuBar()->actions()) {
        if (!menuAction->menu())
            continue;
        for (QAction* action : menuAction->menu()->actions())
            if (commandOf(*action) == command)
                return action;
    }
    return nullptr;
}

} // namespace glyphora
