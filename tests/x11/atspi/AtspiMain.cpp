// The main of the accessibility tests: the sandbox first, then an X server
// with openbox (X11Session), then a session bus of the tests' own with the
// desktop's accessibility bus (AccessibilityBus), then one QApplication on
// that display, with Qt's bridge to the accessibility bus switched on as a
// running screen reader switches it on, whose event loop drains the main
// queue as the program's own does. Listing the tests starts nothing.

#include "AccessibilityBus.h"
#include "AtspiDesktop.h"
#include "X11Session.h"

#include "TestEnvironment.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "ui/timing/qt/MainQueuePump.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace glyphora::x11test {

namespace {
X11Session* running = nullptr;
std::string failure = "no desktop";
} // namespace

X11Session* atspiDesktop() { return failure.empty() ? running : nullptr; }

std::string atspiDesktopFailure() { return failure; }

} // namespace glyphora::x11test

namespace {

int runOnDesktop(int& argc, char** argv)
{
    using namespace glyphora::x11test;
    X11Session session(1280, 832);
    ::testing::InitGoogleMock(&argc, argv);
    if (session.display().empty()) {
        failure = session.failure();
        return RUN_ALL_TESTS(); // every test fails, saying why
    }
    ::setenv("DISPLAY", session.display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    AccessibilityBus bus;
    if (!bus.failure().empty()) {
        failure = bus.failure();
        return RUN_ALL_TESTS();
    }
    // Qt's bridge serves the accessibility bus while the desktop says that
    // an assistive technology runs; this says it always does.
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    running = &session;
    int result = 0;
    {
        QApplication application(argc, argv);
        glyphora::windowsystem::setName(QGuiApplication::platformName().toStdString());
        glyphora::MainQueuePump pump(application);
        failure.clear();
        result = RUN_ALL_TESTS();
    }
    running = nullptr;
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
