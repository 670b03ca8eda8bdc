#include "fileops/qt/FontMenuView.h"

#include "platform/facilities/desktop/qt/FileManagerReveal.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "ui/base/qt/QtConversions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace glyphora {

QMenu* makeFontMenu(const MenuEntries& entries, const std::shared_ptr<FontDelegate>& delegate,
                    FontMenuResponder respond, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A disabled row says why in its tool tip.
    menu->setToolTipsVisible(true);
    std::weak_ptr<FontDelegate> weak = delegate;
    addMenuEntries(*menu, entries, [weak, respond = std::move(respond)](const MenuEntry& entry) {
        auto held = weak.lock();
        if (held && held->perform(entry.action, entry.payload))
            return;
        if (respond)
            respond(entry);
    });
    return menu;
}

void installDesktopServices(FontDelegate& delegate, std::shared_ptr<ItemRevealing> revealer)
{
    delegate.copyText = [](const std::string& text) { QGuiApplication::clipboard()->setText(toQString(text)); };
    if (!revealer)
        revealer = std::make_shared<FileManagerReveal>();
    // All the files of a reveal row in one request, so that one window shows them.
    delegate.revealPaths = [revealer](const std::vector<std::string>& paths) {
        std::vector<std::filesystem::path> items(paths.begin(), paths.end());
        if (!items.empty())
            revealer->showItems(items);
    };
}

} // namespace glyphora
