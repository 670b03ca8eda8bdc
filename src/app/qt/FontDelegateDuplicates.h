#pragma once
// The duplicates window's removals and font rows through the font delegate:
// removing from the library, moving to the Trash, and the Info and path rows
// of the font menus. Once the delegate is gone, removals end as done and the
// rows are empty. Main thread only.

#include "families/qt/DuplicateHandler.h"

#include <memory>

namespace glyphora {

class FontDelegate;

class FontDelegateDuplicates final : public DuplicateHandler {
public:
    explicit FontDelegateDuplicates(std::weak_ptr<FontDelegate> delegate) : delegate_(std::move(delegate)) {}

    void remove(const std::vector<std::string>& bookmarkIDs, std::function<void(bool)> completion) override;
    void moveToTrash(const std::vector<ManagedBookmark>& bookmarks, std::function<void(bool)> completion) override;
    QMenu* infoMenu(const ManagedFont& font, QWidget* parent) override;
    QList<QAction*> pathnameItems(const ManagedFont& font, QWidget* parent) override;

private:
    std::weak_ptr<FontDelegate> delegate_;
};

} // namespace glyphora
