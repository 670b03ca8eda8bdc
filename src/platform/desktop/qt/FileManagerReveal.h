#pragma once
// Shows items in the desktop's file manager through its D-Bus service
// (org.freedesktop.FileManager1.ShowItems on the session bus), without
// waiting for the answer. Without a bus, or when the call fails (no such
// service, no answer in time), the folder holding the first item is opened
// with xdg-open, else with the desktop's default handler, instead, so the user still lands next
// to it. When that fails too, showItems() answers false, or (once the file
// manager's answer came) `unavailable` is told, so the user can be told.
// Main thread.

#include "platform/desktop/ItemRevealing.h"

#include <QDBusConnection>

#include <functional>

namespace glyphora {

class FileManagerReveal final : public ItemRevealing {
public:
    struct Options {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Opens a folder with xdg-open or the desktop's default handler; true when it could.
        std::function<bool(const std::filesystem::path&)> openFolder;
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
