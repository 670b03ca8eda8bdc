#include "library/StoredBookmarkAccess.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "locations/FileMaterialization.h"

namespace glyphora {

StoredBookmarkAccess::StoredBookmarkAccess(std::shared_ptr<BookmarkManager> manager,
                                           std::shared_ptr<BookmarkStoring> store)
    : manager_(std::move(manager)), store_(std::move(store))
{
}

void StoredBookmarkAccess::withSoftAccess(const std::vector<ManagedBookmark>& bookmarks, const Body& body)
{
    const BookmarkManager::Changes changes = manager_->resolve(bookmarks, true, true);

    if (store_ && !changes.renewed.empty()) {
        store_->save(BookmarkManager::resolvedPaths(changes.renewed), {}, false, [](const Result<Void>& outcome) {
            if (isSuccess(outcome))
                return;
            std::string reason = "unknown";
            try {
                std::rethrow_exception(std::get<1>(outcome));
            } catch (const std::exception& error) {
                reason = error.what();
            } catch (...) {
            }
            Support::logger().error({"Storing failed", reason});
        });
    }

    // The current records first, then the renewed ones.
    std::vector<Entry> candidates;
    std::vector<Bookmarker::ResolvedResource> resources;
    for (const auto& resolved : changes.resolved) {
        candidates.push_back({resolved.resource.url, resolved.bookmark});
        resources.push_back(resolved.resource);
    }
    for (const auto& renewed : changes.renewed) {
        Entry entry{renewed.resource.url, renewed.bookmark};
        entry.bookmark.path = renewed.resource.url.string();
        entry.bookmark.data = renewed.data;
        candidates.push_back(std::move(entry));
        resources.push_back(renewed.resource);
    }

    manager_->bookmarker()->withAccess(resources, [&](bool, const std::vector<Bookmarker::AccessOutcome>& outcomes) {
        std::vector<Entry> usable;
        const auto& materialization = FileMaterialization::shared();
        for (std::size_t i = 0; i < candidates.size() && i < outcomes.size(); ++i)
            if (outcomes[i].accessed && materialization.isDataless(candidates[i].url))
                usable.push_back(candidates[i]);
        body(usable);
    });
}

} // namespace glyphora
