#include "app/qt/FontDelegateDuplicates.h"

#include "fileops/FontDelegate.h"
#include "fileops/qt/FontMenuView.h"

#include <QMenu>

#include <variant>

namespace glyphora {

void FontDelegateDuplicates::remove(const std::vector<std::string>& bookmarkIDs, std::function<void(bool)> completion)
{
    auto delegate = delegate_.lock();
    if (!delegate) {
        completion(true);
        return;
    }
    delegate->remove(bookmarkIDs, [completion](const Result<Void>& outcome) { completion(!isSuccess(outcome)); });
}

void FontDelegateDuplicates::moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                                         std::function<void(bool)> completion)
{
    auto delegate = delegate_.lock();
    if (!delegate || bookmarks.empty()) {
        completion(!delegate && !bookmarks.empty());
        return;
    }
    delegate->moveToTrash(bookmarks, [completion](const RemoveAction::TrashOutcome& outcome) {
        completion(std::holds_alternative<RemoveAction::TrashFailure>(outcome));
    });
}

QMenu* FontDelegateDuplicates::infoMenu(const ManagedFont& font, QWidget* parent)
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return nullptr;
    const MenuEntries entries = delegate->menus().infoMenu(font);
    return entries.empty() ? nullptr : makeFontMenu(entries, delegate, [](const MenuEntry&) {}, parent);
}

QList<QAction*> FontDelegateDuplicates::pathnameItems(const ManagedFont& font, QWidget* parent)
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return {};
    // The rows stay with a menu that is never shown, owned by `parent`.
    QMenu* rows = makeFontMenu(delegate->menus().pathnameItems({font}), delegate, [](const MenuEntry&) {}, parent);
    return rows->actions();
}

} // namespace glyphora
