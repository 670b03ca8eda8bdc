// The main of every widget test program: the sandbox first (Qt reads the XDG
// folders as it starts), then one offscreen QApplication whose event loop
// drains the main queue, as the program's own does. Its one screen is a
// common desktop's 1920 x 1080, not the offscreen default of 800 x 800, on
// which a window of the program's default size would not fit.

#include "TestEnvironment.h"
#include "ui/qt/MainQueuePump.h"

#include <QApplication>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    glyphora::testing::setUpSandbox();
    const auto screens = glyphora::testing::sandboxRoot() / "offscreen-screens.json";
    glyphora::testing::writeFile(screens, R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1920,
        "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    QApplication application(argc, argv);
    glyphora::MainQueuePump pump(application);
    glyphora::testing::runAllTestsInSandbox(argc, argv);
}
