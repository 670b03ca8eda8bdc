// The program's windows on a small work area (X11AppMain: 1280 x 800 below a
// panel, openbox drawing title bars and borders): the main window, a second
// Pairing Studio window cascaded from the first, and the Settings window
// moved low and then grown by a taller pane each keep the whole of their
// frame, title bar included, inside the work area; a dialog opens centred
// over the window it belongs to. The frames are read from
// the X server as the window manager placed them, not from Qt.

#include "X11AppSession.h"
#include "X11Session.h"

#include "AppLibraryWorld.h"
#include "FixedAppearanceSource.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "pairing/PairingModel.h"
#include "pairing/qt/PairingWindow.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "ui/panels/qt/PreviewColorPanel.h"
#include "window/MenuCommand.h"
#include "window/qt/MainMenu.h"

#include <QApplication>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <sstream>

namespace glyphora {
namespace {

using x11test::ScreenRect;
using x11test::X11Session;

std::string text(const std::optional<ScreenRect>& rect)
{
    if (!rect)
        return "no frame yet";
    std::ostringstream out;
    out << rect->width << "x" << rect->height << " at (" << rect->x << ", " << rect->y << ")";
    return out.str();
}

// Whether the window's frame comes to lie inside the area and stays there
// once the window system and the program are done with it; `seen` tells
// the last frame.
bool staysInside(X11Session& session, QWidget& window, const ScreenRect& area, std::string& seen)
{
    const auto xid = static_cast<xcb_window_t>(window.winId());
    const auto inside = [&] {
        const auto frame = session.frameOf(xid);
        seen = text(frame);
        return frame && area.contains(*frame);
    };
    if (!testing::processEventsUntil(inside, 5000))
        return false;
    QTest::qWait(600);
    return inside();
}

// The first visible top-level window of the type.
template <typename Window>
Window* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

class WindowsOnScreenX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = x11test::appSession();
        ASSERT_TRUE(session) << x11test::appSessionFailure();
        ASSERT_TRUE(testing::processEventsUntil([&] { return session->workArea() && session->workArea()->y == 32; },
                                                10000))
            << "the panel keeps the top of the screen";
        area = *session->workArea();
        ASSERT_EQ(area.width, 1280);
        ASSERT_EQ(area.height, 800);
    }

    X11Session* session = nullptr;
    ScreenRect area;
};

TEST_F(WindowsOnScreenX11, TheMainWindowAndTheSecondPairingStudioKeepTheirFramesInTheWorkArea)
{
    AppLibraryWorld world;
    std::string seen;
    EXPECT_TRUE(staysInside(*session, world.window(), area, seen)) << "the main window: " << seen;

    // Grown past the work area while shown (a frame of a larger screen).
    world.window().resize(1280, 900);
    EXPECT_TRUE(staysInside(*session, world.window(), area, seen)) << "the main window grown: " << seen;

    // Given the whole work area while hidden, and shown again.
    world.window().hide();
    world.window().setGeometry(area.x, area.y, area.width, area.height);
    world.window().show();
    EXPECT_TRUE(staysInside(*session, world.window(), area, seen)) << "the main window shown again: " << seen;

    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    ASSERT_TRUE(member && member->studio && !ids.empty());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    ASSERT_EQ(member->studio->windows().size(), 1u);
    PairingWindow& first = *member->studio->windows().front();
    EXPECT_TRUE(staysInside(*session, first, area, seen)) << "Pairing Studio 1: " << seen;

    first.model().duplicateStudio();
    ASSERT_TRUE(testing::processEventsUntil([&] { return member->studio->windows().size() == 2; }));
    PairingWindow* second = member->studio->windows().back();
    ASSERT_NE(second, &first);
    EXPECT_TRUE(staysInside(*session, *second, area, seen)) << "Pairing Studio 2: " << seen;
    EXPECT_TRUE(staysInside(*session, first, area, seen)) << "Pairing Studio 1 after the second opened: " << seen;
}

TEST_F(WindowsOnScreenX11, SettingsMovedLowStaysInTheWorkAreaWhenATallerPaneGrowsIt)
{
    AppLibraryWorld world;
    QAction* item = world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences);
    ASSERT_TRUE(item);
    item->trigger();
    PreferencesWindowController* settings = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return (settings = shownWindow<PreferencesWindowController>()) != nullptr; }));
    const auto xid = static_cast<xcb_window_t>(settings->winId());

    // The panes from the shortest to the tallest window.
    std::vector<std::pair<int, std::string>> heights;
    for (const std::string& pane : PreferenceTabManager::selectableItemIdentifiers()) {
        settings->show(pane);
        QTest::qWait(700);
        heights.emplace_back(settings->height(), pane);
    }
    std::sort(heights.begin(), heights.end());
    ASSERT_LT(heights.front().first, heights.back().first) << "one pane makes the window taller than another";
    settings->show(heights.front().second);
    QTest::qWait(700);
    std::string seen;
    ASSERT_TRUE(staysInside(*session, *settings, area, seen)) << "on its shortest pane: " << seen;

    // Moved down until its frame's bottom edge meets the work area's. The
    // window may still settle its height or hear of its placement after the
    // first move, so the move is repeated from the frame as last seen, once
    // the previous one has had time to arrive.
    QElapsedTimer sinceMove;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const auto frame = session->frameOf(xid);
        if (!frame)
            return false;
        if (frame->bottom() == area.bottom())
            return true;
        if (!sinceMove.isValid() || sinceMove.elapsed() > 400) {
            settings->move(settings->pos() + QPoint(0, area.bottom() - frame->bottom()));
            sinceMove.start();
        }
        return false;
    }, 8000)) << text(session->frameOf(xid));

    settings->show(heights.back().second);
    EXPECT_TRUE(staysInside(*session, *settings, area, seen)) << "grown by the tallest pane: " << seen;
    EXPECT_TRUE(testing::processEventsUntil([&] { return settings->height() == heights.back().first; }, 3000))
        << settings->height() << " for " << heights.back().first;
}

TEST_F(WindowsOnScreenX11, TheFolderImportDialogOpensCentredOverTheMainWindow)
{
    AppLibraryWorld world;
    std::string seen;
    ASSERT_TRUE(staysInside(*session, world.window(), area, seen)) << "the main window: " << seen;
    const auto mainXid = static_cast<xcb_window_t>(world.window().winId());
    const auto mainFrame = session->frameOf(mainXid);
    ASSERT_TRUE(mainFrame);

    QAction* importFolder = nullptr;
    for (QAction* action : world.window().actions())
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_O))
            importFolder = action;
    ASSERT_TRUE(importFolder) << "File › Add Fonts › Fonts from Folder… answers Ctrl+O in the window";
    importFolder->trigger();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (dialog = shownWindow<QFileDialog>()) != nullptr; }));
    ASSERT_TRUE(staysInside(*session, *dialog, area, seen)) << "the dialog: " << seen;
    const auto frame = session->frameOf(static_cast<xcb_window_t>(dialog->winId()));
    ASSERT_TRUE(frame);
    const int mainCentreX = mainFrame->x + mainFrame->width / 2, mainCentreY = mainFrame->y + mainFrame->height / 2;
    const int centreX = frame->x + frame->width / 2, centreY = frame->y + frame->height / 2;
    EXPECT_NEAR(centreX, mainCentreX, 4) << text(frame) << " over " << text(mainFrame);
    EXPECT_NEAR(centreY, mainCentreY, 4) << text(frame) << " over " << text(mainFrame);
    dialog->reject();
}

// Ctrl+Shift+C typed to the main window (View › Show Colors) opens the
// colour panel centred over it with the keyboard, so that Escape typed next
// closes it; opened again it takes the keyboard again.
TEST_F(WindowsOnScreenX11, TheColourPanelOpensOverTheMainWindowAndEscapeClosesIt)
{
    // The program's theme manager, with which the colour panel comes.
    AppLibraryWorld world(testing::TemporaryLibrary::defaultFonts(),
                          ThemeManager::make(Preferences::shared(), std::make_shared<testing::FixedAppearanceSource>()));
    std::string seen;
    ASSERT_TRUE(staysInside(*session, world.window(), area, seen)) << "the main window: " << seen;
    const auto mainFrame = session->frameOf(static_cast<xcb_window_t>(world.window().winId()));
    ASSERT_TRUE(mainFrame);
    ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == &world.window(); }))
        << "the main window has the keyboard";

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(session->typeKeys({XK_Control_L, XK_Shift_L, XK_c}));
        PreviewColorPanel* panel = nullptr;
        ASSERT_TRUE(testing::processEventsUntil([&] { return (panel = shownWindow<PreviewColorPanel>()) != nullptr; }));
        ASSERT_TRUE(staysInside(*session, *panel, area, seen)) << "the colour panel: " << seen;
        const auto frame = session->frameOf(static_cast<xcb_window_t>(panel->winId()));
        ASSERT_TRUE(frame);
        const int mainCentreX = mainFrame->x + mainFrame->width / 2;
        const int mainCentreY = mainFrame->y + mainFrame->height / 2;
        EXPECT_NEAR(frame->x + frame->width / 2, mainCentreX, 4) << text(frame) << " over " << text(mainFrame);
        EXPECT_NEAR(frame->y + frame->height / 2, mainCentreY, 4) << text(frame) << " over " << text(mainFrame);
        ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == panel; }, 5000))
            << "the panel takes the keyboard";
        ASSERT_TRUE(session->typeKeys({XK_Escape}));
        EXPECT_TRUE(testing::processEventsUntil([&] { return !panel->isVisible(); }, 5000))
            << "Escape closes the panel";
        ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == &world.window(); }))
            << "the main window has the keyboard again";
    }
}

// A window that takes its stored frame as it first shows, as the main
// window does at a start.
class RestoringWindow : public QWidget {
public:
    QByteArray stored;

protected:
    void showEvent(QShowEvent* event) override
    {
        if (!restored_)
            restored_ = restoreGeometry(stored);
        QWidget::showEvent(event);
    }

private:
    bool restored_ = false;
};

// Restored while the window manager is still framing it, the window's first
// reports tell a place beside the screen's corner, which the window must
// not be moved to.
TEST_F(WindowsOnScreenX11, AWindowRestoringItsStoredFrameAsItShowsStaysThere)
{
    AppLibraryWorld world;
    QWidget& main = world.window();
    const auto mainXid = static_cast<xcb_window_t>(main.winId());
    std::string seen;
    ASSERT_TRUE(staysInside(*session, main, area, seen)) << seen;
    main.resize(900, 600);
    const QPoint corner(area.x + 120, area.y + 60);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const auto frame = session->frameOf(mainXid);
        if (frame && frame->x == corner.x() && frame->y == corner.y())
            return true;
        main.move(corner);
        QTest::qWait(200);
        return false;
    }, 5000)) << text(session->frameOf(mainXid));

    RestoringWindow started;
    started.setWindowTitle(QStringLiteral("Next start"));
    started.stored = main.saveGeometry();
    main.hide();
    started.show();
    const auto xid = static_cast<xcb_window_t>(started.winId());
    ASSERT_TRUE(staysInside(*session, started, area, seen)) << seen;
    QTest::qWait(800);
    const auto frame = session->frameOf(xid);
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->x, corner.x(), 2) << text(frame);
    EXPECT_NEAR(frame->y, corner.y(), 2) << text(frame);
}

} // namespace
} // namespace glyphora
