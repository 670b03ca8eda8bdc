#include "app/qt/DebugMenu.h"

#include "foundation/Preferences.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace glyphora {

DebugMenu::DebugMenu(QMainWindow& window, Preferences& prefs, std::function<void()> playScript) : QObject(&window)
{
    QMenu* menu = window.menuBar()->addMenu(uiText("menu.debug", "&Debug", "Debug menu title, shown in debug mode"));
    menuAction_ = menu->menuAction();
    playScript_ = menu->addAction(uiText("menu.debug.playScript", "&Play Interface Demonstration",
                                         "Debug menu item that moves the main window by itself through a fixed "
                                         "sequence of scrolls, selections and detail views"));
    connect(playScript_, &QAction::triggered, this, [playScript = std::move(playScript)] {
        if (playScript)
            playScript();
    });
    // The focus chain of the window in use, from its focused widget up.
    QPointer<QMainWindow> main = &window;
    logChain_ = menu->addAction(uiText("menu.debug.focusChain", "Log &Focus Chain",
                                       "Debug menu item that writes the focused widget and its parents to the log"));
    connect(logChain_, &QAction::triggered, this, [main] {
        QWidget* shown = QApplication::activeWindow() ? QApplication::activeWindow() : main.data();
        if (shown)
            logResponderChain(*shown);
    });
    follow(prefs.boolValue(Preferences::debug()));
    // The preference tells its subscribers on the writing thread.
    QPointer<DebugMenu> self = this;
    Preferences* preferences = &prefs;
    debugSub_ = prefs.notifier(Preferences::debug()).subscribe([self, preferences](const Void&) {
        const bool debug = preferences->boolValue(Preferences::debug());
        DispatchQueue::main().async([self, debug] {
            if (self)
                self->follow(debug);
        });
    });
}

DebugMenu::~DebugMenu() = default;

void DebugMenu::follow(bool debug)
{
    menuAction_->setVisible(debug);
    playScript_->setEnabled(debug);
    logChain_->setEnabled(debug);
}

} // namespace glyphora
