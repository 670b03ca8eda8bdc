// The main of every widget test program: the sandbox first (Qt reads the XDG
// folders as it starts), then one offscreen QApplication whose event loop
// drains the main queue, as the program's own does. Its one screen is a
// common desktop's 1920 x 1080, not the offscreen default of 800 x 800, on
// which a window of the program's default size would not fit; or the size
// in GLYPHORA_TEST_SCREEN ("1600x1000"), in the screen's own pixels, which a
// QT_SCALE_FACTOR of the run divides. With GLYPHORA_TEST_SECOND_SCREEN_SCALE
// ("2") a second screen of the same size stands to the right of the first,
// at that scale: a window moved onto it changes its scale as on a desktop
// with two monitors.

#include "TestEnvironment.h"
#include "ui/timing/qt/MainQueuePump.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    int width = 1920;
    int height = 1080;
    if (const char* size = std::getenv("GLYPHORA_TEST_SCREEN")) {
        if (std::sscanf(size, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            std::fprintf(stderr, "GLYPHORA_TEST_SCREEN: %s is no size such as 1600x1000\n", size);
            return 2;
        }
    }
    double secondScale = 0;
    if (const char* scale = std::getenv("GLYPHORA_TEST_SECOND_SCREEN_SCALE")) {
        if (std::sscanf(scale, "%lf", &secondScale) != 1 || !(secondScale > 0 && secondScale <= 8)) {
            std::fprintf(stderr, "GLYPHORA_TEST_SECOND_SCREEN_SCALE: %s is no scale such as 2\n", scale);
            return 2;
        }
    }
    glyphora::testing::setUpSandbox();
    const auto screens = glyphora::testing::sandboxRoot() / "offscreen-screens.json";
    const auto screen = [&](const char* name, int x, double scale) {
        char dpr[32];
        std::snprintf(dpr, sizeof dpr, "%g", scale);
        return std::string(R"({"name": ")") + name + R"(", "x": )" + std::to_string(x) +
               R"(, "y": 0, "width": )" + std::to_string(width) + R"(, "height": )" + std::to_string(height) +
               R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": )" + dpr + "}";
    };
    std::string list = screen("Screen", 0, 1);
    if (secondScale > 0)
        list += ", " + screen("Second screen", width, secondScale);
    glyphora::testing::writeFile(screens, R"({"screens": [)" + list + "]}");
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    QApplication application(argc, argv);
    glyphora::MainQueuePump pump(application);
    glyphora::testing::runAllTestsInSandbox(argc, argv);
}
