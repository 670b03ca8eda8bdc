#pragma once
// The menus of text previews as QMenus: the layout menu (with reveal of the
// layouts folder in the file manager) and the sample-text chooser.

#include "preview/PreviewChooser.h"
#include "preview/TextLayoutMenu.h"

#include <QMenu>

#include <filesystem>
#include <functional>

namespace glyphora {

class ItemRevealing;

// A fresh menu from the model's current state; items call back into it.
// `menuModel` outlives the menu's use (the owner keeps it while it is open).
QMenu* makeTextLayoutQMenu(TextLayoutMenu& menuModel, bool includingPrimary, const TextLayout::ID& selected,
                           QWidget* parent = nullptr);
// `ownerAction` is what "Adjust Preview..." does (none: the item is left out).
QMenu* makePreviewChooserQMenu(PreviewChooser& chooser, std::function<void()> ownerAction,
                               const QString& keyEquivalent, QWidget* parent = nullptr);

// Shows the file or folder selected in the desktop's file manager (by the
// revealer given, else over the session bus), never through a command line.
// When it cannot be shown, not even by opening its folder with the desktop's
// default handler, `unavailable` is told the path (at once, or later once
// the file manager failed).
void revealInFileManager(const std::filesystem::path& path, ItemRevealing* revealer = nullptr,
                         std::function<void(const std::filesystem::path&)> unavailable = nullptr);

} // namespace glyphora
