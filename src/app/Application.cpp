#include "app/Application.h"

#include "ui/qt/MainQueuePump.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

namespace glyphora {

int runApplication(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphora"));
    QApplication::setOrganizationDomain(QStringLiteral("tallowmere.com"));
    QApplication::setDesktopFileName(QStringLiteral("glyphora"));
    MainQueuePump mainQueuePump(application);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Glyphora"));
    window.resize(880, 750);
    if (QScreen* screen = window.screen()) {
        QRect available = screen->availableGeometry();
        window.move(available.center() - window.rect().center());
    }
    window.show();
    return application.exec();
}

} // namespace glyphora
