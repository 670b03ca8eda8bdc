#include "ProgramSweep.h"

#include "library/FontTagResolver.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/DatabaseConfiguration.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <memory>

namespace glyphora::testing {

namespace {

const char* const linkSchemes[] = {"http", "https", "file", "mailto"};

// The button a person would press first: the default one of a message box,
// else the first of its button row.
QAbstractButton* firstButton(QDialog& dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        if (QAbstractButton* button = box->defaultButton(); button && button->isVisible() && button->isEnabled())
            return button;
        for (QAbstractButton* button : box->buttons())
            if (button->isVisible() && button->isEnabled())
                return button;
        return nullptr;
    }
    for (auto* row : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : row->buttons())
            if (button->isVisible() && button->isEnabled())
                return button;
    return nullptr;
}

} // namespace

WindowJanitor::WindowJanitor(QWidget& mainWindow, Answer answer) : main_(&mainWindow), answer_(answer)
{
    qApp->installEventFilter(this);
    for (const char* scheme : linkSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openLink");
}

WindowJanitor::~WindowJanitor()
{
    for (const char* scheme : linkSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    qApp->removeEventFilter(this);
}

bool WindowJanitor::isExtraWindow(const QWidget& widget) const
{
    if (!widget.isWindow() || &widget == main_.data() || !widget.isVisible())
        return false;
    // Tool tips and the drag image follow the pointer and leave by themselves.
    const Qt::WindowType type = widget.windowType();
    return type != Qt::ToolTip && type != Qt::SplashScreen && !widget.inherits("QShapedPixmapWindow");
}

bool WindowJanitor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget != main_.data()) {
            seen_ << QStringLiteral("%1: %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                  widget->windowTitle());
            // Answered from inside the loop that shows it, once that runs.
            QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(widget)] { answer(target); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowJanitor::answer(QPointer<QWidget> window)
{
    if (!window || !isExtraWindow(*window))
        return;
    auto* dialog = qobject_cast<QDialog*>(window.data());
    if (dialog && answer_ == Answer::firstButton) {
        if (QAbstractButton* button = firstButton(*dialog)) {
            button->click();
            // A button that leaves the dialog open (a file dialog with
            // nothing chosen) is followed by Escape.
            QTimer::singleShot(50, this, [this, window] {
                if (window && isExtraWindow(*window))
                    QTest::keyClick(window.data(), Qt::Key_Escape);
            });
            return;
        }
    }
    if (dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTimer::singleShot(50, this, [this, window] {
            if (auto* still = qobject_cast<QDialog*>(window.data()); still && isExtraWindow(*still))
                still->reject();
        });
        return;
    }
    // Menus, popovers and other windows: dismissed as the user does, by
    // Escape, or for a popover a press outside it; by program when they
    // stay.
    if (answer_ == Answer::escape || qobject_cast<QMenu*>(window.data())) {
        QTest::keyClick(window.data(), Qt::Key_Escape);
    } else if (window->windowType() == Qt::Popup) {
        const QPoint outside(-20, window->height() + 20);
        QTest::mouseClick(window.data(), Qt::LeftButton, Qt::NoModifier, outside);
    }
    QTimer::singleShot(50, this, [this, window] {
        if (window && isExtraWindow(*window))
            window->close();
    });
}

bool WindowJanitor::closeAll(int limitMs)
{
    const qint64 limit = static_cast<qint64>(limitMs) * waitScale();
    QElapsedTimer timer;
    timer.start();
    while (true) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        drainMainQueueNow();
        std::vector<QPointer<QWidget>> open;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (isExtraWindow(*widget))
                open.emplace_back(widget);
        if (open.empty())
            return true;
        if (timer.elapsed() > limit)
            return false;
        for (const QPointer<QWidget>& widget : open)
            answer(widget);
    }
}

void rightClick(QWidget& widget, QPoint point)
{
    QTest::mousePress(&widget, Qt::RightButton, Qt::NoModifier, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget.mapToGlobal(point), Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    QTest::mouseRelease(&widget, Qt::RightButton, Qt::NoModifier, point);
}

QMenu* shownMenu()
{
    QMenu* shown = nullptr;
    processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
                shown = menu;
        return shown != nullptr;
    }, 5000);
    return shown;
}

QString plainTitle(QString text)
{
    text.remove(QLatin1Char('&'));
    const int tab = text.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        text.truncate(tab);
    while (text.endsWith(QChar(0x2026)) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.trimmed();
}

void validateMenu(QMenu& menu)
{
    emit menu.aboutToShow();
}

namespace {

void collectPaths(QMenu& menu, QStringList prefix, std::vector<MenuPath>& paths, int depth)
{
    validateMenu(menu);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        QStringList titles = prefix;
        titles << plainTitle(action->text());
        if (QMenu* sub = action->menu()) {
            if (depth < 6)
                collectPaths(*sub, titles, paths, depth + 1);
            continue;
        }
        paths.push_back({titles});
    }
    emit menu.aboutToHide();
}

QAction* findIn(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible() && plainTitle(action->text()) == title)
            return action;
    return nullptr;
}

void collectLeaves(QMenu& menu, std::vector<QAction*>& leaves, int depth)
{
    validateMenu(menu);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (QMenu* sub = action->menu()) {
            if (depth < 6)
                collectLeaves(*sub, leaves, depth + 1);
            continue;
        }
        leaves.push_back(action);
    }
}

} // namespace

std::vector<MenuPath> menuPaths(QMenuBar& bar)
{
    std::vector<MenuPath> paths;
    for (QAction* top : bar.actions())
        if (QMenu* menu = top->menu(); menu && top->isVisible())
            collectPaths(*menu, {plainTitle(top->text())}, paths, 1);
    return paths;
}

QAction* menuItem(QMenuBar& bar, const MenuPath& path)
{
    QList<QAction*> actions = bar.actions();
    QAction* found = nullptr;
    for (const QString& title : path.titles) {
        found = findIn(actions, title);
        if (!found)
            return nullptr;
        if (QMenu* menu = found->menu()) {
            validateMenu(*menu);
            actions = menu->actions();
        } else if (&title != &path.titles.back()) {
            return nullptr;
        }
    }
    return found && !found->menu() ? found : nullptr;
}

std::vector<QAction*> leafItems(QMenu& menu)
{
    std::vector<QAction*> leaves;
    collectLeaves(menu, leaves, 1);
    return leaves;
}

std::set<std::string> taggedFontIDs(const DatabaseConfiguration& configuration, const Tag& tag)
{
    std::set<std::string> ids;
    for (const ManagedFont& font : FontTagResolver({tag}, configuration).resolveFonts().toVector())
        ids.insert(font.id);
    return ids;
}

bool mainQueueRuns(int limitMs)
{
    auto ran = std::make_shared<bool>(false);
    DispatchQueue::main().async([ran] { *ran = true; });
    return processEventsUntil([&] { return *ran; }, limitMs);
}

std::string storeProblems(const std::filesystem::path& storeFile)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string problem = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return problem;
    }
    sqlite3_busy_timeout(db, 5000);
    std::string problems;
    for (const char* check : {"PRAGMA integrity_check", "PRAGMA foreign_key_check"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, check, -1, &statement, nullptr) != SQLITE_OK) {
            problems += std::string(check) + ": " + sqlite3_errmsg(db) + "\n";
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                row += (column ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "null");
            }
            if (row != "ok")
                problems += std::string(check) + ": " + row + "\n";
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return problems;
}

} // namespace glyphora::testing
