#pragma once
// The font delegate's menus on the desktop: menu data (fileops/FontDelegate)
// as QMenus, the clipboard and the file manager as the delegate's services.
// Main thread.

#include "fileops/FontDelegate.h"
#include "platform/facilities/desktop/ItemRevealing.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace glyphora {

// Rows the delegate answers go to it; the others (the view's commands:
// details, quick attach, pairing, ...) to `respond`. The menu is new, owned
// by `parent`, and deletes itself once closed.
using FontMenuResponder = std::function<void(const MenuEntry& entry)>;
QMenu* makeFontMenu(const MenuEntries& entries, const std::shared_ptr<FontDelegate>& delegate,
                    FontMenuResponder respond, QWidget* parent);

// The clipboard for the copy rows and, through the revealer (none: the
// desktop's file manager over the session bus), the file manager for the
// reveal rows.
void installDesktopServices(FontDelegate& delegate, std::shared_ptr<ItemRevealing> revealer = nullptr);

} // namespace glyphora
