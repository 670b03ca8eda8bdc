#include "activation/ManagedBookmarkRemover.h"

#include <variant>

#include <type_traits>

namespace glyphora {

ManagedBookmarkRemover::ManagedBookmarkRemover(std::shared_ptr<BookmarkManager> manager)
    : manager_(std::move(manager))
{
}

void ManagedBookmarkRemover::remove(const std::vector<std::string>& bookmarkIds, const Completion& completion)
{
    manager_->remove(bookmarkIds, completion);
}

BookmarkRemoving::RemoveResult ManagedBookmarkRemover::trash(const std::vector<ManagedBookmark>& bookmarks,
                                                             FileRelationManager& relations,
                                                             ProgressUpdatable* progression)
{
    return run(bookmarks, false, relations, progression);
}

BookmarkRemoving::RemoveResult ManagedBookmarkRemover::deletePermanently(const std::vector<ManagedBookmark>& bookmarks,
                                                                         FileRelationManager& relations,
                                                                         ProgressUpdatable* progression)
{
    return run(bookmarks, true, relations, progression);
}

BookmarkRemoving::RemoveError ManagedBookmarkRemover::convert(const BookmarkManager::RemoveError& failure)
{
    RemoveError converted{failure.id, failure.path, RemoveError::Reason::unknown, {}};
    std::visit(
        [&](const auto& reason) {
            using Reason = std::decay_t<decltype(reason)>;
            if constexpr (std::is_same_v<Reason, BookmarkManager::RemoveError::Unknown>)
                converted.message = reason.error;
            else if constexpr (std::is_same_v<Reason, BookmarkManager::RemoveError::Missing>)
                converted.reason = RemoveError::Reason::missing;
            else if constexpr (std::is_same_v<Reason, BookmarkManager::RemoveError::NotWritable>)
                converted.reason = RemoveError::Reason::notWritable;
            else
                converted.reason = RemoveError::Reason::noTrash;
        },
        failure.reason);
    return converted;
}

BookmarkRemoving::RemoveResult ManagedBookmarkRemover::run(const std::vector<ManagedBookmark>& bookmarks,
                                                           bool forceDelete, FileRelationManager& relations,
                                                           ProgressUpdatable* progression)
{
    // Renewed data is kept; missing records are left to the trash step.
    const BookmarkManager::Changes changes = manager_->resolve(bookmarks, true, true);
    manager_->update(changes, false);

    std::vector<BookmarkManager::RemoveError> missing;
    for (const ManagedBookmark& bookmark : changes.missing) {
        missing.push_back({bookmark.id, bookmark.path, BookmarkManager::RemoveError::Missing{}});
        if (progression)
            progression->increment();
    }
    std::vector<BookmarkManager::TrashItem> items;
    for (const auto& renewed : changes.renewed)
        items.push_back({renewed.bookmark.id, renewed.resource});
    for (const auto& resolved : changes.resolved)
        items.push_back({resolved.bookmark.id, resolved.resource});

    // Throws Bookmarker::AccessingFailure, with nothing moved, when any file
    // cannot be opened.
    const BookmarkManager::RemoveResult outcome =
        manager_->withAccess(BookmarkManager::resources(changes), [&] {
            return manager_->trash(items, missing, forceDelete, &relations, progression);
        });

    RemoveResult result;
    result.removed = outcome.removed;
    for (const auto& failure : outcome.failed)
        result.failed.push_back(convert(failure));
    return result;
}

} // namespace glyphora
