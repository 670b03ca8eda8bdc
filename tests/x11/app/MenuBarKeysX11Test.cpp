// The main window's menu bar typed at on a real X server, through XTEST as
// a keyboard types: F10 opens the first menu, Alt pressed and released alone
// does the same, Alt with the View menu's underlined letter opens View, and
// Escape closes each. The X server's key events differ from the offscreen
// platform's (Alt's release comes after the menu bar's own handling of it),
// so the offscreen program tests alone could not show these.

#include "AppLibraryWorld.h"
#include "X11AppSession.h"
#include "X11Session.h"
#include "window/MainMenuLayout.h"
#include "window/qt/MainMenu.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace glyphora {
namespace {

// X11 keysyms (X11/keysymdef.h).
constexpr std::uint32_t keyF10 = 0xffc7;
constexpr std::uint32_t keyAlt = 0xffe9;
constexpr std::uint32_t keyEscape = 0xff1b;
constexpr std::uint32_t keyV = 0x0076;

QMenu* shownMenu()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            return menu;
    return nullptr;
}

// Types the keys: each goes down in order, then all come up in reverse.
void type(x11test::X11Session& session, const std::vector<std::uint32_t>& keys)
{
    for (std::uint32_t key : keys)
        ASSERT_TRUE(session.pressKey(key)) << std::hex << key;
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        ASSERT_TRUE(session.releaseKey(*key)) << std::hex << *key;
}

} // namespace

TEST(MenuBarKeysX11, F10AltAloneAndAltWithALetterOpenTheirMenusAndEscapeClosesThem)
{
    x11test::X11Session* session = x11test::appSession();
    ASSERT_TRUE(session) << x11test::appSessionFailure();
    AppLibraryWorld world;
    MainWindow& window = world.window();
    window.activateWindow();
    ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == &window; }, 10000))
        << "the window manager did not activate the main window";
    MainMenu& menu = world.factory->mainWindow()->menu();
    QMenu* first = menu.menuWithTag(MenuTags::applicationMenu);
    QMenu* view = menu.menuWithTag(MenuTags::viewMenu);
    ASSERT_TRUE(first && view);

    struct Case {
        std::vector<std::uint32_t> keys;
        QMenu* opens;
        const char* what;
    };
    for (const Case& typed : {Case{{keyF10}, first, "F10"}, Case{{keyAlt}, first, "Alt alone"},
                              Case{{keyAlt, keyV}, view, "Alt+V"}}) {
        SCOPED_TRACE(typed.what);
        ASSERT_NO_FATAL_FAILURE(type(*session, typed.keys));
        ASSERT_TRUE(testing::processEventsUntil([&] { return shownMenu() != nullptr; }, 5000)) << "nothing opened";
        EXPECT_EQ(shownMenu(), typed.opens);
        EXPECT_TRUE(typed.opens->activeAction()) << "no item is chosen";
        ASSERT_NO_FATAL_FAILURE(type(*session, {keyEscape}));
        EXPECT_TRUE(testing::processEventsUntil([&] { return shownMenu() == nullptr; }, 5000)) << "Escape left it open";
        // Out of the bar: a second Escape where the bar kept the keys.
        if (window.menuBar()->hasFocus())
            ASSERT_NO_FATAL_FAILURE(type(*session, {keyEscape}));
        testing::processEventsUntil([&] { return !window.menuBar()->hasFocus(); }, 2000);
    }
}

} // namespace glyphora
