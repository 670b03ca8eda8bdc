#include "platform/desktop/qt/FileManagerReveal.h"

#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>

namespace glyphora {

namespace {

bool openWithDesktop(const std::filesystem::path& folder)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(fileURI(folder))));
}

} // namespace

FileManagerReveal::FileManagerReveal() : FileManagerReveal(Options{}) {}

FileManagerReveal::FileManagerReveal(Options options) : options_(std::move(options))
{
    if (!options_.openFolder)
        options_.openFolder = openWithDesktop;
}

bool FileManagerReveal::showItems(const std::vector<std::filesystem::path>& items)
{
    if (items.empty())
        return false;
    QStringList uris;
    for (const auto& item : items)
        uris << QString::fromStdString(fileURI(item));
    if (options_.bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << uris << QString();
        const QDBusMessage reply = options_.bus.call(call, QDBus::Block, options_.timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    const std::filesystem::path& first = items.front();
    const std::filesystem::path folder = first.has_parent_path() ? first.parent_path() : first;
    return options_.openFolder(folder);
}

} // namespace glyphora
