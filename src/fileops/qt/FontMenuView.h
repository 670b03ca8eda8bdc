#pragma once
// The font delegate's menus and quick attach on the desktop: menu data
// (fileops/FontDelegate) as QMenus, the clipboard and the file manager as the
// delegate's services, and the quick-attach popover over the sidebar's
// TagAttachPopoverController. Main thread.

#include "fileops/FontDelegate.h"
#include "platform/desktop/ItemRevealing.h"

#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace glyphora {

class TagAttachPopoverController;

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

// Makes the quick-attach popover for the fonts, ready to show, after closing
// the one before (its handlers get an empty change set). Its first handler
// writes the change set through the delegate, which it holds weakly.
std::shared_ptr<TagAttachPopoverController> quickAttach(const std::shared_ptr<FontDelegate>& delegate,
                                                        const std::vector<ManagedFont>& fonts,
                                                        const FontDelegate::Origin& origin);
// quickAttach() shown below `rect` of `view`.
void showQuickAttach(const std::shared_ptr<FontDelegate>& delegate, const std::vector<ManagedFont>& fonts,
                     const FontDelegate::Origin& origin, QWidget& view, const QRect& rect);

} // namespace glyphora
