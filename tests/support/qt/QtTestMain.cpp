// The main of every widget test program: the sandbox first (Qt reads the XDG
// folders as it starts), then one offscreen QApplication whose event loop
// drains the main queue, as the program's own does.

#include "TestEnvironment.h"
#include "ui/qt/MainQueuePump.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    glyphora::testing::setUpSandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    glyphora::MainQueuePump pump(application);
    return glyphora::testing::runAllTestsInSandbox(argc, argv);
}
