// The settings window with the keyboard alone. Ctrl+, opens it; Tab reaches
// its row of panes, a page tab list named by the panes' labels, where a ring
// shows the focus; there Left, Right, Home and End move from pane to pane.
// Ctrl+Tab and Ctrl+Page Down show the next pane, Ctrl+Shift+Tab and
// Ctrl+Page Up the one before, from a control inside a pane as from the
// row, coming round at the ends; the focus is then on the row.

#include "AppLibraryWorld.h"
#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/GeneralSettingsController.h"
#include "settings/qt/LibrarySettingsController.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace glyphora {
namespace {

using Id = const char*;

PreferencesWindowController* shownSettings()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<PreferencesWindowController*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The key typed into the window: to the widget that has its focus. The
// offscreen platform takes the activation from a window whose size changes
// (each pane resizes the settings window); a desktop leaves it there.
void press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QApplication::activeWindow() != &window)
        QApplication::setActiveWindow(&window);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == &window) << "no widget of the window has the focus";
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

QWidget* focusOf(QWidget& window) { return window.focusWidget(); }

std::string describe(const QWidget* widget)
{
    return widget ? std::string(widget->metaObject()->className()) + " '" + widget->objectName().toStdString() + "'"
                  : std::string("nothing");
}

// The pane on show is the tab's: its tab is selected and its kind of pane shows.
::testing::AssertionResult showsPane(PreferencesWindowController& window, const std::string& id)
{
    const std::string selected = window.tabManager().selectedItemIdentifier();
    if (selected != id)
        return ::testing::AssertionFailure() << "selected " << selected << ", expected " << id;
    const QTabBar* tabs = window.findChild<QTabBar*>();
    const int index = tabs ? tabs->currentIndex() : -1;
    const auto& ids = PreferenceTabManager::selectableItemIdentifiers();
    if (index < 0 || ids.at(static_cast<std::size_t>(index)) != id)
        return ::testing::AssertionFailure() << "the tab list shows tab " << index;
    QWidget* pane = window.currentController();
    const bool right = id == PreferenceTabManager::generalId   ? dynamic_cast<GeneralSettingsController*>(pane) != nullptr
                       : id == PreferenceTabManager::importId  ? dynamic_cast<LibrarySettingsController*>(pane) != nullptr
                       : id == PreferenceTabManager::backupId  ? dynamic_cast<BackupSettingsController*>(pane) != nullptr
                                                               : pane && !dynamic_cast<GeneralSettingsController*>(pane) &&
                                                                     !dynamic_cast<LibrarySettingsController*>(pane) &&
                                                                     !dynamic_cast<BackupSettingsController*>(pane);
    if (!right)
        return ::testing::AssertionFailure() << "the pane on show is " << describe(pane);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(AppSettingsKeys, TabReachesThePaneRowWhoseKeysAndTheWindowsSwitchPanes)
{
    AppLibraryWorld w;
    PreferencesWindowController::setAnimationDuration(0);
    w.window().activateWindow();
    QApplication::setActiveWindow(&w.window());
    ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::focusWidget() != nullptr; }));

    // Ctrl+, from the main window.
    ASSERT_NO_FATAL_FAILURE(press(w.window(), Qt::Key_Comma, Qt::ControlModifier));
    PreferencesWindowController* settings = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (settings = shownSettings()) != nullptr; }, 5000));
    QApplication::setActiveWindow(settings);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return QApplication::focusWidget() && QApplication::focusWidget()->window() == settings;
    }));
    QTabBar* tabs = settings->findChild<QTabBar*>();
    ASSERT_TRUE(tabs) << "the panes are no tab list";

    // Tab reaches the row of panes, from wherever the window put the focus.
    for (int step = 0; step < 40 && focusOf(*settings) != tabs; ++step)
        ASSERT_NO_FATAL_FAILURE(press(*settings, Qt::Key_Tab));
    ASSERT_EQ(focusOf(*settings), tabs) << describe(focusOf(*settings));
    ASSERT_TRUE(showsPane(*settings, PreferenceTabManager::generalId));

    // A screen reader reads a page tab list of the panes' labels.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(tabs);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    QStringList tabsRead;
    for (int index = 0; index < list->childCount(); ++index)
        if (QAccessibleInterface* child = list->child(index); child && child->role() == QAccessible::PageTab)
            tabsRead << child->text(QAccessible::Name);
    EXPECT_EQ(tabsRead, (QStringList{"General", "Library", "Activation", "Backup"}));

    // The ring: the row looks otherwise with the focus than without it.
    const QImage focused = tabs->grab().toImage();
    tabs->clearFocus();
    const QImage unfocused = tabs->grab().toImage();
    EXPECT_NE(focused, unfocused) << "nothing shows that the row has the focus";
    tabs->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusOf(*settings), tabs);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        Id pane;
        const char* what;
    };
    // On the row: the arrows and the ends.
    const Step onTheRow[] = {
        {Qt::Key_Right, Qt::NoModifier, PreferenceTabManager::importId, "Right"},
        {Qt::Key_Right, Qt::NoModifier, PreferenceTabManager::activationId, "Right again"},
        {Qt::Key_Left, Qt::NoModifier, PreferenceTabManager::importId, "Left"},
        {Qt::Key_End, Qt::NoModifier, PreferenceTabManager::backupId, "End"},
        {Qt::Key_Home, Qt::NoModifier, PreferenceTabManager::generalId, "Home"},
    };
    for (const Step& step : onTheRow) {
        ASSERT_NO_FATAL_FAILURE(press(*settings, step.key, step.modifiers));
        EXPECT_TRUE(showsPane(*settings, step.pane)) << step.what;
        EXPECT_EQ(focusOf(*settings), tabs) << step.what << ": " << describe(focusOf(*settings));
    }

    // The window's keys, each pressed from the first control inside the pane.
    const Step fromThePane[] = {
        {Qt::Key_Tab, Qt::ControlModifier, PreferenceTabManager::importId, "Ctrl+Tab"},
        {Qt::Key_PageDown, Qt::ControlModifier, PreferenceTabManager::activationId, "Ctrl+Page Down"},
        {Qt::Key_Tab, Qt::ControlModifier, PreferenceTabManager::backupId, "Ctrl+Tab to the last"},
        {Qt::Key_PageDown, Qt::ControlModifier, PreferenceTabManager::generalId, "Ctrl+Page Down round the end"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, PreferenceTabManager::backupId,
         "Ctrl+Shift+Tab round the start"},
        {Qt::Key_PageUp, Qt::ControlModifier, PreferenceTabManager::activationId, "Ctrl+Page Up"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, PreferenceTabManager::importId, "Ctrl+Shift+Tab"},
    };
    for (const Step& step : fromThePane) {
        tabs->setFocus(Qt::TabFocusReason);
        ASSERT_NO_FATAL_FAILURE(press(*settings, Qt::Key_Tab));
        QWidget* inside = focusOf(*settings);
        ASSERT_TRUE(inside && settings->currentController()->isAncestorOf(inside))
            << step.what << ": Tab from the row reached " << describe(inside);
        ASSERT_NO_FATAL_FAILURE(press(*settings, step.key, step.modifiers));
        EXPECT_TRUE(showsPane(*settings, step.pane)) << step.what;
        EXPECT_EQ(focusOf(*settings), tabs) << step.what << ": " << describe(focusOf(*settings));
    }
    settings->close();
}

} // namespace glyphora
