#pragma once
// Shows items in the desktop's file manager through its D-Bus service
// (org.freedesktop.FileManager1.ShowItems on the session bus), without
// waiting for the answer. Without a bus, or when the call fails (no such
// service, no answer in time), the first item when it is a folder, else the
// folder holding it, is opened with the desktop's default handler (xdg-open)
// instead, so the user still lands at it. That handler is watched to its end: a handler that starts
// but finds nothing to open the folder with exits with an error, and then
// `unavailable` is told, so the user can be told. Without a handler at all,
// showItems() answers false. Main thread.

#include "platform/facilities/desktop/ItemRevealing.h"

#include <QDBusConnection>

#include <functional>

namespace glyphora {

class FileManagerReveal final : public ItemRevealing {
public:
    struct Options {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Opens a folder with the desktop's default handler; true when it
        // could be asked. By default runs `opener` on the folder's URI and
        // tells `unavailable` when it ends in failure.
        std::function<bool(const std::filesystem::path&)> openFolder;
        // The default handler's program, found on PATH.
        QString opener = QStringLiteral("xdg-open");
        // How long the file manager may take to answer.
        int timeoutMs = 3000;
        // Told the folder when neither the file manager nor the default
        // handler could show it after the call returned true; by default
        // only logged.
        std::function<void(const std::filesystem::path&)> unavailable;
    };

    FileManagerReveal();
    explicit FileManagerReveal(Options options);

    bool showItems(const std::vector<std::filesystem::path>& items) override;

private:
    Options options_;
};

} // namespace glyphora
