#include "activation/StoredBookmarkAccessor.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Result.h"
#include "foundation/Support.h"

#include <exception>

namespace glyphora {

StoredBookmarkAccessor::StoredBookmarkAccessor(std::shared_ptr<Bookmarker> bookmarker,
                                               std::shared_ptr<BookmarkStoring> storage)
    : bookmarker_(std::move(bookmarker)), storage_(std::move(storage))
{
}

void StoredBookmarkAccessor::withAccess(const std::vector<ManagedBookmark>& bookmarks, const Body& body)
{
    std::vector<AccessedFile> files;
    std::vector<Bookmarker::ResolvedResource> resources;
    std::vector<BookmarkUpdate> moved;
    for (const ManagedBookmark& bookmark : bookmarks) {
        Bookmarker::ResolveResult result = bookmarker_->resolve(bookmark.data, bookmark.scope(), true);
        if (const auto* missing = std::get_if<Bookmarker::Missing>(&result))
            raise(AccessError::couldNotResolve, bookmark.path + ": " + missing->reason.description());
        Bookmarker::ResolvedResource resource;
        if (const auto* renewed = std::get_if<Bookmarker::Renewed>(&result)) {
            resource = renewed->resource;
            moved.push_back({bookmark, ManagedBookmark::pathOf(resource.url), renewed->data});
        } else {
            resource = std::get<Bookmarker::Resolved>(result).resource;
            if (ManagedBookmark::pathOf(resource.url) != bookmark.path)
                moved.push_back({bookmark, ManagedBookmark::pathOf(resource.url), bookmark.data});
        }
        ManagedBookmark current = bookmark;
        current.path = ManagedBookmark::pathOf(resource.url);
        files.push_back({std::move(current), resource.url});
        resources.push_back(std::move(resource));
    }

    if (!moved.empty() && storage_) {
        std::exception_ptr failure;
        storage_->save(moved, {}, false, [&](const Result<Void>& result) {
            if (!isSuccess(result))
                failure = std::get<1>(result);
        });
        if (failure)
            raise(AccessError::couldNotStore, errorDescription(failure));
    }

    bookmarker_->withAccess(resources, [&](bool allAccessed, const std::vector<Bookmarker::AccessOutcome>& outcomes) {
        if (!allAccessed)
            raise(AccessError::couldNotAccess,
                  Bookmarker::AccessingFailure::describe(Bookmarker::failedResources(outcomes)));
        body(files);
    });
}

} // namespace glyphora
