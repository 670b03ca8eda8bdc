#pragma once
// Driving the assembled program as a stranger would: every window, dialog,
// menu and popup that a step opens is answered and closed by a janitor, the
// menu bar's items are found by their paths and triggered after their menus
// validated them, and after each step the program must still run its main
// queue and its store must pass SQLite's own checks.

#include "AppQtTestSupport.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

class QMenu;
namespace glyphora {
struct DatabaseConfiguration;
class Tag;
} // namespace glyphora
class QMenuBar;
class QWidget;

namespace glyphora::testing {

// While it lives, every top-level window other than the main window that
// shows (dialogs, menus, popups, other windows) is recorded and, on the next
// turn of the event loop that shows it, answered: a dialog by its first
// button (or Escape), anything else closed. Links handed to the desktop are
// recorded instead of opened.
class WindowJanitor final : public QObject {
    Q_OBJECT
public:
    enum class Answer { firstButton, escape };

    WindowJanitor(QWidget& mainWindow, Answer answer);
    ~WindowJanitor() override;

    // Closes every extra top-level window still visible, until none is left
    // or the limit passes; true when none is left.
    bool closeAll(int limitMs = 3000);
    // "ClassName: title" of every window seen, in order.
    const QStringList& seen() const { return seen_; }
    const std::vector<QUrl>& openedLinks() const { return links_; }
    void setAnswer(Answer answer) { answer_ = answer; }
    // Whether the widget is one the janitor answers (a visible extra window).
    bool isExtraWindow(const QWidget& widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void openLink(const QUrl& url) { links_.push_back(url); }

private:
    void answer(QPointer<QWidget> window);

    QPointer<QWidget> main_;
    Answer answer_;
    QStringList seen_;
    std::vector<QUrl> links_;
};

// One item of the menu bar, named by the titles from its top menu down
// (mnemonics and trailing ellipses left out).
struct MenuPath {
    QStringList titles;
    QString text() const { return titles.join(QStringLiteral(" › ")); }
    friend bool operator<(const MenuPath& a, const MenuPath& b) { return a.titles < b.titles; }
};

// Opens the menu as the user would have it validated (its aboutToShow), then
// closes it again; submenus are validated when walked.
void validateMenu(QMenu& menu);
// Every leaf item of the menu bar, submenus walked after their validation.
std::vector<MenuPath> menuPaths(QMenuBar& bar);
// The item at the path after validating every menu on the way; null when
// the path no longer leads to an item.
QAction* menuItem(QMenuBar& bar, const MenuPath& path);
// A right click as the desktop delivers it: press, the context menu event, release.
void rightClick(QWidget& widget, QPoint point);
// The context menu shown now, waiting up to 5 s for one; null when none shows.
QMenu* shownMenu();
// Every leaf item of a (context) menu, submenus walked.
std::vector<QAction*> leafItems(QMenu& menu);
QString plainTitle(QString text);

// The ids of the stored fonts that carry the tag (the activation tags: the
// fonts the library holds active).
std::set<std::string> taggedFontIDs(const DatabaseConfiguration& configuration, const Tag& tag);

// The program still turns its main queue.
bool mainQueueRuns(int limitMs = 5000);
// SQLite's integrity and foreign-key checks on the store file; empty when it
// passes, else what the checks said.
std::string storeProblems(const std::filesystem::path& storeFile);

} // namespace glyphora::testing
