#pragma once
// The Debug menu at the end of the main window's menu bar, there only while
// the "debug" preference is on (it follows the preference while the program
// runs). Its items play the scripted interface demonstration in the main
// window and write the focus chain of the window in use to the log. Main
// thread only.

#include "foundation/SimpleNotifier.h"

#include <QObject>

#include <functional>

class QAction;
class QMainWindow;

namespace glyphora {

class Preferences;

class DebugMenu final : public QObject {
public:
    // `window` owns the menu; `prefs` outlives it. `playScript` runs when the
    // item is chosen.
    DebugMenu(QMainWindow& window, Preferences& prefs, std::function<void()> playScript);
    ~DebugMenu() override;

    // The menu's entry in the menu bar; hidden while the preference is off.
    QAction* menuAction() const { return menuAction_; }
    QAction* playScriptAction() const { return playScript_; }
    QAction* logFocusChainAction() const { return logChain_; }

private:
    void follow(bool debug);

    QAction* menuAction_ = nullptr;
    QAction* playScript_ = nullptr;
    QAction* logChain_ = nullptr;
    SimpleNotifier<Void>::SubscriptionPtr debugSub_;
};

} // namespace glyphora
