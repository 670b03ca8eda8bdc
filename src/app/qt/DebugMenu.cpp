#include "app/qt/DebugMenu.h"

#include "foundation/Preferences.h"
#include "platform/base/dispatch/DispatchQueue.h"
#include "ui/qt/UiText.h"

#include <QAction>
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
}

} // namespace glyphora
