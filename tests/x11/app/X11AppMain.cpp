// The main of the program tests on a private X11 desktop: the sandbox first,
// then an X server whose screen is a small laptop's 1280 x 832 with a panel
// keeping its top 32 pixels, so that the work area is 1280 x 800 at (0, 32),
// and openbox framing the windows (X11Session); then one QApplication on
// that display whose event loop drains the main queue, as the program's own
// does. Listing the tests starts no desktop.

#include "X11AppSession.h"
#include "X11Session.h"

#include "TestEnvironment.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "ui/timing/qt/MainQueuePump.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace glyphora::x11test {

namespace {
X11Session* running = nullptr;
}

X11Session* appSession() { return running && !running->display().empty() ? running : nullptr; }

std::string appSessionFailure()
{
    if (!running)
        return "no X11 session";
    return running->failure();
}

} // namespace glyphora::x11test

namespace {

// The tests on the session, which ends (with its server, window manager and
// helpers) before the process does; the sandbox goes last.
int runOnDesktop(int& argc, char** argv)
{
    glyphora::x11test::X11Session session(1280, 832);
    glyphora::x11test::running = &session;
    ::testing::InitGoogleMock(&argc, argv);
    if (session.display().empty())
        return RUN_ALL_TESTS(); // every test fails, saying why
    glyphora::x11test::HelperWindow panel{"tint2", "Tint2", glyphora::x11test::HelperWindow::Type::dock, 0, 0, 1280,
                                          32};
    panel.reservedTop = 32;
    session.spawnWindow(panel);
    ::setenv("DISPLAY", session.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 0;
    {
        QApplication application(argc, argv);
        glyphora::windowsystem::setName(QGuiApplication::platformName().toStdString());
        glyphora::MainQueuePump pump(application);
        result = RUN_ALL_TESTS();
    }
    glyphora::x11test::running = nullptr;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    for (int at = 1; at < argc; ++at)
        if (std::string_view(argv[at]).starts_with("--gtest_list_tests")) {
            ::testing::InitGoogleMock(&argc, argv);
            return RUN_ALL_TESTS();
        }
    glyphora::testing::setUpSandbox();
    const int result = runOnDesktop(argc, argv);
    std::error_code ignored;
    if (!std::getenv("GLYPHORA_KEEP_TEST_SANDBOX"))
        std::filesystem::remove_all(glyphora::testing::sandboxRoot(), ignored);
    std::fflush(nullptr);
    std::_Exit(result);
}
