// Every window of the program on a small screen: the main window as it opens,
// its search field included, each window or dialog that an item of its menus
// opens, and every control of every Settings pane, which scrolls when the
// screen is shorter than the pane. tests/CMakeLists.txt runs these tests on
// a 1600 x 1000 screen at scale factor 2, whose available area is 800 x 500
// device-independent pixels; with the other tests they run on their
// 1920 x 1080 screen.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "qt/SaveShot.h"
#include "search/SearchModel.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "sidebar/qt/TokenSearchField.h"
#include "lists/qt/GridController.h"
#include "support/qt/SupportServices.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/qt/MainMenu.h"
#include "window/qt/ToolsBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <set>

namespace glyphora {
namespace {

using testing::SweepState;
using testing::WindowJanitor;

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QString windowName(const QWidget& window)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(window.metaObject()->className()), window.windowTitle());
}

// What a person operates: buttons, fields, lists, sliders and the like.
bool isControl(const QWidget& widget)
{
    if (qobject_cast<const QScrollBar*>(&widget))
        return false;
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QAbstractItemView*>(&widget) ||
           qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// The part of `widget` that its window shows, in the window's coordinates:
// every parent clips it.
QRect shownPart(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect shown(widget.mapTo(window, QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up && up != window; up = up->parentWidget())
        shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return shown & window->rect();
}

// Empty when a person can bring `control` into view: the scroll areas around
// it scroll to it (as the focus arriving there would make them), and then
// all of it shows, or as much as the innermost scroll area's viewport holds.
QString unreachable(QWidget& control)
{
    QSize room = control.size();
    bool innermost = true;
    for (QWidget* up = control.parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (auto* scroller = qobject_cast<QScrollArea*>(up)) {
            scroller->ensureWidgetVisible(&control, 0, 0);
            if (innermost)
                room = room.boundedTo(scroller->viewport()->size());
            innermost = false;
        }
    }
    const QRect shown = shownPart(control);
    if (shown.width() >= room.width() && shown.height() >= room.height())
        return {};
    const QString name = control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                                        : control.objectName();
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(&control))
        text = button->text();
    return QStringLiteral("%1 \"%2\" shows %3 of %4 in %5").arg(name, text, describe(shown),
        describe(QRect(control.mapTo(control.window(), QPoint(0, 0)), control.size())), describe(control.window()->rect()));
}

// Each window the program shows is checked a turn after it shows, once its
// owner has sized and placed it and before the janitor closes it.
class WindowChecker final : public QObject {
public:
    WindowChecker() { qApp->installEventFilter(this); }
    ~WindowChecker() override { qApp->removeEventFilter(this); }

    const QStringList& problems() const { return problems_; }
    const std::set<QString>& seen() const { return seen_; }

    void check(QWidget& window)
    {
        if (!pending_.erase(&window))
            return;
        const QString name = windowName(window);
        if (seen_.insert(name).second) {
            QString title = window.windowTitle();
            title.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            testing::saveShot(window, QStringLiteral("screen-fit-%1-%2").arg(seen_.size()).arg(title));
        }
        const QRect frame = window.frameGeometry();
        if (!available().contains(frame))
            problems_ << QStringLiteral("%1 at %2").arg(name, describe(frame));
        // The size a person could shrink it to still fits.
        if (window.minimumWidth() > available().width() || window.minimumHeight() > available().height())
            problems_ << QStringLiteral("%1 at least %2x%3").arg(name).arg(window.minimumWidth()).arg(window.minimumHeight());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const Qt::WindowType type = widget->windowType();
            // The main window has the size the test world gives it (the
            // first test looks at the one it opens with).
            if (widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
                !dynamic_cast<MainWindow*>(widget)) {
                pending_.insert(widget);
                QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(widget)] {
                    if (target)
                        check(*target);
                });
            }
        }
        // A window that closes by itself within the turn (a page that
        // failed to load) is looked at as it goes.
        if (event->type() == QEvent::Hide && watched->isWidgetType())
            check(*static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

private:
    std::set<QWidget*> pending_;
    QStringList problems_;
    std::set<QString> seen_;
};

// The main window's frame as the program placed it when it showed, before
// the test world gives it the size every program test starts from.
class OpeningFrame final : public QObject {
public:
    OpeningFrame() { qApp->installEventFilter(this); }
    ~OpeningFrame() override { qApp->removeEventFilter(this); }
    std::optional<QRect> frame;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent once the window's own show event has placed it.
        if (event->type() == QEvent::ShowToParent && !frame && dynamic_cast<MainWindow*>(watched))
            frame = static_cast<QWidget*>(watched)->geometry();
        return QObject::eventFilter(watched, event);
    }
};

TEST(AppScreenFit, TheMainWindowOpensOnTheScreenWithItsToolbarAndSearchField)
{
    // The run at scale factor 2 sees its screen through the factor.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(),
                         qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    OpeningFrame opening;
    AppLibraryWorld world;
    ASSERT_TRUE(opening.frame);
    MainWindow& window = world.window();
    window.setGeometry(*opening.frame);
    testing::processEventsUntil([] { return false; }, 200);
    testing::saveShot(window, "screen-fit-main-window");

    EXPECT_TRUE(available().contains(window.frameGeometry())) << describe(window.frameGeometry()).toStdString();
    EXPECT_LE(window.minimumWidth(), available().width());
    EXPECT_LE(window.minimumHeight(), available().height());
    // Every control of the toolbar shows whole, the search field at its
    // narrowest width or wider, inside the screen.
    ToolsBar& tools = world.factory->mainWindow()->tools();
    auto* field = tools.findChild<TokenSearchField*>();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_GE(field->width(), int(SearchModel::minWidth));
    const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
    EXPECT_TRUE(available().contains(fieldOnScreen)) << describe(fieldOnScreen).toStdString();
    for (QWidget* control : tools.findChildren<QWidget*>()) {
        if (control->isVisible() && isControl(*control)) {
            EXPECT_EQ(shownPart(*control).size(), control->size())
                << control->metaObject()->className() << " " << control->objectName().toStdString();
        }
    }
}

TEST(AppScreenFit, EveryControlOfEverySettingsPaneCanBeReached)
{
    AppLibraryWorld world;
    PreferencesWindowController::setAnimationDuration(0);
    world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences)->trigger();
    PreferencesWindowController* settings = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<PreferencesWindowController*>(widget); shown && shown->isVisible())
                settings = shown;
        return settings != nullptr;
    }));
    for (const std::string& pane : PreferenceTabManager::selectableItemIdentifiers()) {
        SCOPED_TRACE(pane);
        settings->tabManager().action(pane)->trigger();
        testing::processEventsUntil([] { return false; }, 100);
        EXPECT_TRUE(available().contains(settings->frameGeometry())) << describe(settings->frameGeometry()).toStdString();
        testing::saveShot(*settings, QStringLiteral("screen-fit-settings-%1").arg(QString::fromStdString(pane)));
        int controls = 0;
        for (QWidget* control : settings->findChildren<QWidget*>()) {
            if (!control->isVisibleTo(settings) || !isControl(*control))
                continue;
            ++controls;
            const QString problem = unreachable(*control);
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
        // The tabs and the pane's own controls.
        EXPECT_GT(controls, int(PreferenceTabManager::selectableItemIdentifiers().size()));
    }
    settings->close();
    PreferencesWindowController::setAnimationDuration(200);
}

// The program over the sweeps' library with one font selected, the welcome
// and feedback windows joined to their menu items as the application joins
// them, a janitor that answers every window by its first button and a
// checker that looks at each window first.
struct FitSweep {
    static constexpr SweepState state{SweepState::Kind::oneFont};
    std::unique_ptr<AppLibraryWorld> world;
    std::unique_ptr<SupportServices> support;
    std::unique_ptr<WindowJanitor> janitor;
    std::unique_ptr<WindowChecker> checker;
    std::size_t fonts = 0;
    QStringList problems;
    std::set<QString> seen;

    FitSweep()
    {
        PreferencesWindowController::setAnimationDuration(0);
        start();
        fonts = world->library.fonts().size();
    }
    ~FitSweep()
    {
        stop();
        PreferencesWindowController::setAnimationDuration(200);
        Preferences::shared().set(std::string(), Preferences::contentServerURL());
    }
    void start()
    {
        world = testing::makeSweepWorld(state);
        // A server that is never asked: the welcome window shows before its page loads.
        Preferences::shared().set(std::string("http://127.0.0.1:9/"), Preferences::contentServerURL());
        support = std::make_unique<SupportServices>(SupportServices::Hooks{});
        ShellMainWindow& shell = *world->factory->mainWindow();
        SupportServices* services = support.get();
        shell.setCommandHandler(MenuCommand::showFeedbackDialog, [services] { services->showFeedback(); });
        shell.setCommandHandler(MenuCommand::showIntroduction,
                                [services] { services->showIntroduction(WelcomePage::Trigger::manual); });
        janitor = std::make_unique<WindowJanitor>(world->window(), WindowJanitor::Answer::firstButton);
        // After the janitor, so that it looks at each window before the janitor answers it.
        checker = std::make_unique<WindowChecker>();
    }
    void stop()
    {
        if (!world)
            return;
        problems << checker->problems();
        seen.insert(checker->seen().begin(), checker->seen().end());
        checker.reset();
        janitor.reset();
        world.reset();
        support.reset();
    }
    // The state again; a program that cannot reach it (an item took its
    // fonts away) starts over.
    bool enter()
    {
        if (world->library.fonts().size() < fonts || !testing::enterSweepState(*world, state)) {
            stop();
            start();
            return testing::enterSweepState(*world, state);
        }
        return true;
    }
    // Triggers the item and waits until every window it opened was checked and closed.
    ::testing::AssertionResult run(QAction& item)
    {
        item.trigger();
        if (!janitor->closeAll())
            return ::testing::AssertionFailure() << janitor->seen().join(QLatin1Char('\n')).toStdString();
        testing::restoreMainWindow(*world);
        return ::testing::AssertionSuccess();
    }
    // The context menu of the selected font, as a right click on its cell opens it.
    QMenu* fontMenu()
    {
        GridController* grid = testing::sweepGrid(*world);
        if (!grid || grid->gridView().visibleCells().empty())
            return nullptr;
        QWidget& cell = grid->gridView().visibleCells().front()->view();
        testing::rightClick(cell, QPoint(cell.width() / 2, cell.height() / 2));
        return testing::shownMenu();
    }
};

// Items that end the test's program rather than act in it.
bool endsTheProgram(const testing::MenuPath& path, MainMenu& menu)
{
    QAction* quit = menu.itemFor(MenuCommand::quit);
    return quit && path.titles.back() == testing::plainTitle(quit->text());
}

TEST(AppScreenFit, EveryWindowThatTheMenusOpenFitsTheScreen)
{
    FitSweep sweep;
    ASSERT_TRUE(sweep.enter());
    // Every item of the menu bar.
    for (const testing::MenuPath& path : testing::menuPaths(*sweep.world->window().menuBar())) {
        SCOPED_TRACE(path.text().toStdString());
        if (endsTheProgram(path, sweep.world->factory->mainWindow()->menu()))
            continue;
        ASSERT_TRUE(sweep.enter());
        QAction* item = testing::menuItem(*sweep.world->window().menuBar(), path);
        if (item && item->isEnabled())
            ASSERT_TRUE(sweep.run(*item));
    }
    // Every item of the selected font's context menu (the pairing studio among them).
    ASSERT_TRUE(sweep.enter());
    QMenu* menu = sweep.fontMenu();
    ASSERT_TRUE(menu);
    const std::size_t count = testing::leafItems(*menu).size();
    menu->close();
    for (std::size_t at = 0; at < count; ++at) {
        ASSERT_TRUE(sweep.enter());
        menu = sweep.fontMenu();
        ASSERT_TRUE(menu);
        const std::vector<QAction*> items = testing::leafItems(*menu);
        QAction* item = at < items.size() ? items[at] : nullptr;
        SCOPED_TRACE(item ? testing::plainTitle(item->text()).toStdString() : std::string("gone"));
        menu->close();
        if (item && item->isEnabled())
            ASSERT_TRUE(sweep.run(*item));
    }
    sweep.stop();
    EXPECT_EQ(sweep.problems.join(QLatin1Char('\n')).toStdString(), "");
    // The windows a person opens from the menus were all among them.
    QStringList names;
    for (const QString& name : sweep.seen)
        names << name;
    for (const char* expected : {"\"Settings\"", "\"Duplicates\"", "\"Family Editor\"", "\"Welcome", "\"Feedback",
                                 "PairingWindow", "QFileDialog", "SyncOptionsDialog"}) {
        EXPECT_TRUE(names.join(QLatin1Char('\n')).contains(QLatin1String(expected)))
            << expected << " among\n" << names.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace glyphora
