// The real program on the test desktop, started over a library of 100,000
// tags, asked to end while its sidebar still fills them in: its window
// closed through the window manager, as its title bar's close button closes
// it, or SIGTERM, as the desktop sends at logout. The program hears it
// between two steps of the fill, which stops there; it ends within two
// seconds, and the library is as it was.

#include "X11AppSession.h"
#include "X11Session.h"

#include "ProgramWindows.h"
#include "ProgramWorld.h"
#include "QuitSignalSupport.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <functional>
#include <optional>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using testing::ProgramWorld;
using namespace testing::quitsignal;

TEST(CloseDuringStartX11, AWindowClosedOrAQuitWhileTheSidebarFillsEndsTheProgramSoonAndLeavesTheLibraryAsItWas)
{
    x11test::X11Session* session = x11test::appSession();
    ASSERT_TRUE(session) << x11test::appSessionFailure();

    // A library the program has started over once, with the faces of a
    // folder that every start finds as they are, then given 100,000 tags;
    // and that start's preferences, so that the starts below are no first
    // start with its welcome window.
    const fs::path scratch = testing::makeTempDir("close-start-template");
    const fs::path started = scratch / "library.sqlite";
    const fs::path preferences = scratch / "preferences.json";
    const fs::path fonts = scratch / "fonts";
    writeDistinctFaces(fonts, 20);
    {
        ProgramWorld world("close-start-first");
        useFontFolder(world, fonts);
        QProcess& program = world.start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return world.logged("Synchronizing done") > 0; }))
            << world.log();
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(20000));
        copyLibrary(world.library(), started);
        fs::copy_file(world.config() / "glyphora" / "preferences.json", preferences);
    }
    addTags(started, static_cast<int>(TagRepo::maxTags));
    const LibraryState before = stateOf(started);

    struct Case {
        std::string name;
        std::function<void(QProcess&, xcb_window_t)> askToEnd;
    };
    const std::vector<Case> cases = {
        {"its window closed", [&](QProcess&, xcb_window_t window) { x11test::askToClose(*session, window); }},
        {"SIGTERM", [](QProcess& program, xcb_window_t) { program.terminate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start whose fill ended before the request came shows nothing:
        // started again, a few times at most.
        bool duringTheFill = false;
        for (int attempt = 0; attempt < 3 && !duringTheFill; ++attempt) {
            ProgramWorld world("close-start-round");
            useFontFolder(world, fonts);
            world.setEnvironment("QT_QPA_PLATFORM", "xcb");
            world.setEnvironment("DISPLAY", QString::fromStdString(session->display()));
            copyLibrary(started, world.library());
            fs::copy_file(preferences, world.config() / "glyphora" / "preferences.json",
                          fs::copy_options::overwrite_existing);
            QProcess& program = world.start();
            std::optional<xcb_window_t> window;
            ASSERT_TRUE(testing::processEventsUntil(
                [&] {
                    // Its tags read, the fill places them on the main thread.
                    return world.logged("Sidebar tags read") > 0 &&
                           (window = x11test::windowTitled(*session, program.processId(), "Glyphora")).has_value();
                },
                30000))
                << world.log();
            c.askToEnd(program, *window);
            EXPECT_TRUE(ended(program, 2000 * testing::waitScale())) << world.log();
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished(5000);
            }
            const std::string log = world.log();
            if (testing::occurrences(log, "Sidebar filled") > 0)
                continue;
            duringTheFill = true;
            // Heard between two steps: the fill stopped for the quit, rather
            // than the process being ended under it.
            const auto asked = log.find("App should terminate");
            const auto stopped = log.find("Stopped filling the sidebar: the program is ending");
            EXPECT_NE(asked, std::string::npos) << log;
            EXPECT_NE(stopped, std::string::npos) << log;
            EXPECT_LT(asked, stopped) << log;
            EXPECT_EQ(stateOf(world.library()), before);
        }
        EXPECT_TRUE(duringTheFill) << "every fill ended before the request came";
    }
}

} // namespace
} // namespace glyphora
