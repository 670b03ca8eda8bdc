#include "platform/desktop/qt/FileManagerReveal.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace glyphora {

namespace {

// xdg-open first: it is there on nearly every desktop, and asking it
// ourselves does not depend on how the Qt platform plugin opens documents
// (some open nothing and say nothing). The path goes as one argument, never
// through a shell.
bool openWithDesktop(const std::filesystem::path& folder)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() && QProcess::startDetached(opener, {QFile::decodeName(folder.c_str())}))
        return true;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(fileURI(folder))));
}

} // namespace

FileManagerReveal::FileManagerReveal() : FileManagerReveal(Options{}) {}

FileManagerReveal::FileManagerReveal(Options options) : options_(std::move(options))
{
    if (!options_.openFolder)
        options_.openFolder = openWithDesktop;
    if (!options_.unavailable)
        options_.unavailable = [](const std::filesystem::path& folder) {
            Support::logger().warning({"Could not show folder", folder.string()});
        };
}

bool FileManagerReveal::showItems(const std::vector<std::filesystem::path>& items)
{
    if (items.empty())
        return false;
    const std::filesystem::path& first = items.front();
    const std::filesystem::path folder = first.has_parent_path() ? first.parent_path() : first;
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
