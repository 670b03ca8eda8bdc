// Fonts dragged out of the assembled program's grid with the pointer (XTEST)
// onto other programs on the private X11 desktop of this folder: a GTK
// window and a Qt text edit (DropReceiver), under each drag setting, with
// and without Ctrl held as the drag starts. The Qt text edit is a program
// the font switcher knows (the "customApps" setting names it); the GTK
// window is one it does not know. What each program got is read from the
// program itself: the URI list of a drop and the files it names, every key
// that reached it, and the fonts of its text.

#include "DropReceiver.h"
#include "X11AppSession.h"
#include "X11Session.h"

#include "AppLibraryWorld.h"
#include "fileops/FontDragPromise.h"
#include "library/Container.h"
#include "lists/qt/GridController.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "window/qt/OverviewGridController.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using x11test::DropReceiver;
using x11test::X11Session;

// The left Ctrl key's keysym.
constexpr std::uint32_t controlKey = 0xffe3;

GridController* shownGrid(AppLibraryWorld& world)
{
    GridController* grid = nullptr;
    testing::processEventsUntil([&] {
        auto* overview = dynamic_cast<OverviewGridController*>(
            world.coordinator->overviewCoordinator()->overview->controller().get());
        grid = overview ? &overview->gridController() : nullptr;
        return grid && !grid->gridView().visibleCells().empty();
    });
    return grid;
}

// The first cell of the grid, in screen coordinates.
std::optional<QPoint> firstCell(GridController& grid)
{
    for (GridCell* cell : grid.gridView().visibleCells())
        if (cell->index == 0 && cell->view().isVisible())
            return cell->view().mapToGlobal(cell->view().rect().center());
    return std::nullopt;
}

// Presses on the point, holds Ctrl when asked once the button is down (a
// Ctrl+click would change the selection), drags to the other point in
// steps as a hand does, and lets go there.
void dragWithPointer(X11Session& session, QPoint from, QPoint to, bool control)
{
    session.movePointer(from.x(), from.y());
    testing::processEventsUntil([] { return false; }, 200);
    session.pressButton();
    testing::processEventsUntil([] { return false; }, 200);
    if (control)
        session.pressKey(controlKey);
    // The program runs its drag loop (inside these waits) while the hand moves.
    std::atomic<bool> letGo = false;
    std::thread hand([&session, &letGo, from, to, control] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int step = 1; step <= 16; ++step) {
            const QPoint at = from + (to - from) * step / 16;
            session.movePointer(at.x(), at.y());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // A few moves in place, so that the program there has answered.
        for (int wiggle = 0; wiggle < 6; ++wiggle) {
            session.movePointer(to.x() + wiggle % 2, to.y());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        session.releaseButton();
        if (control)
            session.releaseKey(controlKey);
        letGo = true;
    });
    testing::processEventsUntil([&] { return letGo.load(); }, 30000);
    hand.join();
}

class DragOutX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = x11test::appSession();
        ASSERT_TRUE(session) << x11test::appSessionFailure();
    }
    X11Session* session = nullptr;
};

TEST_F(DragOutX11, AFontDraggedOntoAnotherProgramGivesItTheFilesOrSwitchesItsFontAsTheSettingsSay)
{
    // Both programs to the right of the main window, which moves to the
    // left edge: nothing of the program covers them.
    DropReceiver gtk(*session, DropReceiver::Kind::gtk, 940, 60, 320, 300);
    ASSERT_TRUE(gtk.started()) << gtk.failure();
    DropReceiver qt(*session, DropReceiver::Kind::qt, 940, 440, 320, 300);
    ASSERT_TRUE(qt.started()) << qt.failure();
    // Known by its executable's name, read once at the program's first look.
    Preferences::shared().set(Preferences::StringDictionary{{qt.executableName(), "TextEdit"}},
                              Preferences::customApps());

    AppLibraryWorld world;
    world.window().move(0, 40);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const auto frame = session->frameOf(static_cast<xcb_window_t>(world.window().winId()));
        return frame && frame->right() < 930;
    })) << "the main window keeps left of the other programs";
    GridController* grid = shownGrid(world);
    ASSERT_TRUE(grid && grid->container());
    std::set<std::string> postScriptNames;
    for (std::size_t row = 0; row < grid->container()->count(); ++row)
        postScriptNames.insert(grid->container()->managed(row).name);

    struct Case {
        const DropReceiver* receiver;
        bool dragToExport;
        bool control;
        bool switches;
    };
    const std::vector<Case> cases = {
        {&gtk, true, false, false},
        {&qt, true, false, false},
        {&gtk, false, false, false},
        {&qt, false, false, true},
        {&gtk, true, true, false},
        {&qt, true, true, true},
        {&qt, false, true, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(DropReceiver::name(c.receiver->kind())) +
                                 (c.dragToExport ? ", files preferred" : ", font switch preferred") +
                                 (c.control ? ", Ctrl" : "");
        Preferences::shared().set(c.dragToExport, Preferences::dragToExport());
        const DropReceiver::Notes before = c.receiver->notes();
        const auto to = c.receiver->middle();
        ASSERT_TRUE(to) << what;
        std::optional<QPoint> from;
        ASSERT_TRUE(testing::processEventsUntil([&] { return (from = firstCell(*grid)).has_value(); })) << what;

        dragWithPointer(*session, *from, QPoint(to->first, to->second), c.control);

        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return c.receiver->notes().drops.size() > before.drops.size(); }, 30000))
            << what << ": the program got no drop";
        const DropReceiver::Drop drop = c.receiver->notes().drops.back();
        if (c.switches) {
            // No files, and the selected text takes the dragged font.
            EXPECT_EQ(drop.bytes, 0u) << what << ": " << drop.uriList;
            ASSERT_TRUE(testing::processEventsUntil(
                [&] { return c.receiver->notes().texts.size() > before.texts.size(); }, 30000))
                << what << ": the text was not switched";
            const DropReceiver::Text text = c.receiver->notes().texts.back();
            EXPECT_EQ(text.plain, "Some words") << what;
            ASSERT_FALSE(text.families.empty()) << what;
            EXPECT_TRUE(postScriptNames.count(text.families.front())) << what << ": " << text.families.front();
            EXPECT_TRUE(std::all_of(text.families.begin(), text.families.end(),
                                    [&](const std::string& family) { return family == text.families.front(); }))
                << what;
            continue;
        }
        const std::vector<fs::path> folders = DropReceiver::files(drop.uriList);
        ASSERT_EQ(folders.size(), 1u) << what << ": " << drop.bytes << " bytes: " << drop.uriList;
        EXPECT_EQ(folders.front().filename(), FontDragPromise::folderName) << what;
        std::size_t fonts = 0;
        for (const auto& entry : fs::directory_iterator(folders.front())) {
            EXPECT_TRUE(x11test::isFontFile(entry.path())) << what << ": " << entry.path();
            ++fonts;
        }
        EXPECT_GE(fonts, 1u) << what;
        // A program that got the files had nothing typed into it, and its
        // text is as it was.
        testing::processEventsUntil([] { return false; }, 1500);
        EXPECT_EQ(c.receiver->notes().keys.size(), before.keys.size()) << what;
        EXPECT_EQ(c.receiver->notes().texts.size(), before.texts.size()) << what;
    }
    // Nothing was ever typed into the program the switcher does not know.
    EXPECT_TRUE(gtk.notes().keys.empty());
}

} // namespace
} // namespace glyphora
