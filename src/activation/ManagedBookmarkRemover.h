#pragma once
// The remove command's file handling over the bookmark manager: records are
// deleted through the manager (which announces the removed fonts), and a
// trash run resolves the bookmarks silently with recovery, opens access to
// every file found, moves the files to the Trash of their volume (or deletes
// them for good when forced) with their companions, and deletes the records.
// Bookmarks that lead to no file are failures of their own ("missing").

#include "activation/BookmarkRemoving.h"
#include "locations/BookmarkManager.h"

#include <memory>

namespace glyphora {

class ManagedBookmarkRemover final : public BookmarkRemoving {
public:
    explicit ManagedBookmarkRemover(std::shared_ptr<BookmarkManager> manager);

    void remove(const std::vector<std::string>& bookmarkIds, const Completion& completion) override;
    RemoveResult trash(const std::vector<ManagedBookmark>& bookmarks, FileRelationManager& relations,
                       ProgressUpdatable* progression) override;
    RemoveResult deletePermanently(const std::vector<ManagedBookmark>& bookmarks, FileRelationManager& relations,
                                   ProgressUpdatable* progression) override;

    // The manager's failure as the command reports it.
    static RemoveError convert(const BookmarkManager::RemoveError& failure);

private:
    RemoveResult run(const std::vector<ManagedBookmark>& bookmarks, bool forceDelete, FileRelationManager& relations,
                     ProgressUpdatable* progression);

    std::shared_ptr<BookmarkManager> manager_;
};

} // namespace glyphora
