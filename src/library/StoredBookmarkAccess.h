#pragma once
// Best-effort access to stored font files through a bookmark manager: the
// records are resolved in one batch (silently, with recovery), renewed data
// is written back to the bookmark store before access is opened (a failed
// write is only logged), and the body receives the files that could be
// opened and used: the current ones first, then the renewed ones, each with
// its record. Missing records are left out.

#include "locations/BookmarkManager.h"
#include "locations/BookmarkSoftAccessing.h"
#include "storage/BookmarkStoring.h"

#include <memory>

namespace glyphora {

class StoredBookmarkAccess final : public BookmarkSoftAccessing {
public:
    // `store` keeps renewed bookmark data; null keeps nothing.
    StoredBookmarkAccess(std::shared_ptr<BookmarkManager> manager, std::shared_ptr<BookmarkStoring> store);

    void withSoftAccess(const std::vector<ManagedBookmark>& bookmarks, const Body& body) override;

    const std::shared_ptr<BookmarkManager>& manager() const { return manager_; }

private:
    std::shared_ptr<BookmarkManager> manager_;
    std::shared_ptr<BookmarkStoring> store_;
};

} // namespace glyphora
