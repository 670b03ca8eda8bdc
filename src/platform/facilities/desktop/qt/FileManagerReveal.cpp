#include "platform/facilities/desktop/qt/FileManagerReveal.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace glyphora {

namespace {

// Runs the desktop's handler on the folder and watches it: its start is no
// proof (xdg-open starts, then finds no program for folders and exits 3).
// The process is not parented: a handler that stays with the file manager it
// opened must outlive this program rather than be killed when it quits.
bool openWithDesktop(const QString& opener, const std::filesystem::path& folder,
                     const std::function<void(const std::filesystem::path&)>& unavailable)
{
    const QString program = QStandardPaths::findExecutable(opener);
    if (program.isEmpty()) {
        Support::logger().warning({"No folder handler found", opener.toStdString()});
        return false;
    }
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments({QString::fromStdString(fileURI(folder))});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::finished, [process, folder, unavailable](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            return;
        Support::logger().warning({"The folder handler failed", code, folder.string()});
        unavailable(folder);
    });
    QObject::connect(process, &QProcess::errorOccurred, [process, folder, unavailable](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        Support::logger().warning({"The folder handler did not start", folder.string()});
        unavailable(folder);
    });
    process->start();
    return true;
}

} // namespace

FileManagerReveal::FileManagerReveal() : FileManagerReveal(Options{}) {}

FileManagerReveal::FileManagerReveal(Options options) : options_(std::move(options))
{
    if (!options_.unavailable)
        options_.unavailable = [](const std::filesystem::path& folder) {
            Support::logger().warning({"Could not show folder", folder.string()});
        };
    if (!options_.openFolder)
        options_.openFolder = [opener = options_.opener, unavailable = options_.unavailable](
                                  const std::filesystem::path& folder) {
            return openWithDesktop(opener, folder, unavailable);
        };
}

bool FileManagerReveal::showItems(const std::vector<std::filesystem::path>& items)
{
    if (items.empty())
        return false;
    const std::filesystem::path& first = items.front();
    // A folder asked for is opened itself ("Show Data Folder" lands in it);
    // a file, in the folder that holds it.
    std::error_code ignored;
    const std::filesystem::path folder =
        std::filesystem::is_directory(first, ignored) || !first.has_parent_path() ? first : first.parent_path();
    if (!options_.bus.isConnected())
        return options_.openFolder(folder);

    QStringList uris;
    for (const auto& item : items)
        uris << QString::fromStdString(fileURI(item));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    // Asked without waiting: the answer (or its absence) arrives on the main
    // thread's event loop, and only a failed call opens the folder instead.
    auto* watcher = new QDBusPendingCallWatcher(options_.bus.asyncCall(call, options_.timeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [openFolder = options_.openFolder, unavailable = options_.unavailable,
                      folder](QDBusPendingCallWatcher* finished) {
                         if (finished->isError() && !openFolder(folder))
                             unavailable(folder);
                         finished->deleteLater();
                     });
    return true;
}

} // namespace glyphora
