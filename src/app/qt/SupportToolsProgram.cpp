#include "app/qt/SupportToolsProgram.h"

#include "library/MainStorage.h"
#include "platform/facilities/desktop/qt/FileManagerReveal.h"
#include "base/paths/Paths.h"
#include "support/qt/SupportServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>

namespace glyphora {

std::shared_ptr<SupportToolsWindow> makeSupportToolsWindow(SupportServices& support, std::function<void()> quit)
{
    SupportToolsWindow::Tools tools;
    tools.configFolder = paths::applicationSupport();
    // A file manager that fails after it was asked is reported on the window too.
    auto window = std::make_shared<QPointer<SupportToolsWindow>>();
    FileManagerReveal::Options reveal;
    reveal.unavailable = [window](const std::filesystem::path& folder) {
        if (*window)
            (*window)->reportFolderUnavailable(folder);
    };
    tools.revealer = std::make_shared<FileManagerReveal>(std::move(reveal));
    tools.sendIssueReport = [&support] { support.showFeedback(); };
    tools.launchApp = [] {
        // A new instance, in its normal mode: no --support-tools.
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    tools.quit = std::move(quit);
    tools.store = DatabaseConfiguration::defaultFile();
    tools.altHeld = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); };
    // The library's configuration, not whatever default is set: the store
    // is not opened in this mode.
    tools.library = [] { return MainStorage::sharedPersistentStore().config(); };
    auto shown = std::make_shared<SupportToolsWindow>(std::move(tools));
    *window = shown.get();
    return shown;
}

} // namespace glyphora
