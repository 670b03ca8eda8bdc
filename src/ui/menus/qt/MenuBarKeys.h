#pragma once
// A window's menu bar without the mouse. F10 opens the bar's first menu, and
// so does Alt pressed and released with nothing else between (the bar's
// style leaves Alt to this: a style's own way only marks the bar's first
// title, which the usual style draws as nothing). Alt with a menu's underlined
// letter opens that menu (Qt's mnemonics); the menus' titles carry the
// letters. The menu opens with its first item chosen, so that the arrows and
// Return go on from there.
//
// Lives as long as the window. Main thread only.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMainWindow;
class QMenuBar;

namespace glyphora {

class MenuBarKeys final : public QObject {
public:
    // Installs itself on the window, which owns it.
    static MenuBarKeys* install(QMainWindow& window);

    // Opens the first menu of the bar, its first item chosen; false when the
    // bar has no menu to open.
    bool openFirstMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuBarKeys(QMainWindow& window);

    // As a widget: the application's filter still hears the window's events
    // while it is being destroyed, when it is a main window no more.
    QPointer<QWidget> window_;
    // Alt went down alone in the window and nothing has come since.
    bool altAlone_ = false;
};

} // namespace glyphora
