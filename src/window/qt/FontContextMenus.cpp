#include "window/qt/FontContextMenus.h"

#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "sidebar/qt/FontQuickAttach.h"
#include "sidebar/qt/TagAttachPopoverController.h"

#include <memory>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace glyphora {

void showFontQuickAttach(FontListDelegate& list, const std::vector<ManagedFont>& fonts,
                         const FontDelegate::Origin& origin, QWidget& view, QPoint globalPos, AttachMarker mark)
{
    auto delegate = list.fontDelegate();
    if (!delegate || fonts.empty())
        return;
    auto popover = quickAttach(delegate, fonts, origin);
    if (mark) {
        mark(fonts);
        popover->completionHandlers.push_back([mark](const TagSet&) { mark({}); });
    }
    popover->show(QRect(view.mapFromGlobal(globalPos), QSize(1, 1)), view, PopoverEdge::bottom);
}

QMenu* makeFontContextMenu(FontListDelegate& list, MenuFonts fonts,
                           const FontDelegate::Origin& origin, QWidget& view, QPoint globalPos, AttachMarker mark)
{
    auto delegate = list.fontDelegate();
    if (!delegate || fonts.empty())
        return nullptr;
    QPointer<QWidget> shownIn(&view);
    // Every item of the menu holds the responder: the fonts are shared, not
    // copied an item (thousands of fonts times dozens of items).
    auto chosen = std::make_shared<const MenuFonts>(std::move(fonts));
    const StoredFonts stored = delegate->menus().stored();
    auto respond = [&list, chosen, stored, origin, shownIn, globalPos, mark](const MenuEntry& entry) {
        if (entry.action == FontCommand::showFontDetails) {
            if (const auto* target = std::get_if<FontDetailTarget>(&entry.payload)) {
                if (auto* overview = dynamic_cast<OverviewDelegate*>(&list))
                    overview->showDetail(target->fontID, detailTabNamed(target->tab));
                else
                    list.showDetail(target->fontID);
            }
        } else if (entry.action == FontCommand::quickAttach || entry.action == FontCommand::quickAttachGeneric) {
            if (!shownIn)
                return;
            // The records are read now, for the popover that works on them.
            std::vector<ManagedFont> fonts;
            try {
                fonts = chosen->records(*stored.database());
            } catch (const std::exception& error) {
                Support::logger().error({"Could not read fonts", error.what()});
                return;
            }
            showFontQuickAttach(list, fonts, origin, *shownIn, globalPos, mark);
        } else {
            Support::logger().info({"No responder for", entry.action});
        }
    };
    return makeFontMenu(delegate->menus().menuOf(*chosen, origin), delegate, std::move(respond), &view);
}

} // namespace glyphora
