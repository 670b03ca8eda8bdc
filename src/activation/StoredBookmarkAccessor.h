#pragma once
// The library's bookmark access for activation: each stored bookmark is
// resolved through the Bookmarker, the new path and data of a file found
// elsewhere are stored (in one write, before the body runs), and the files are
// opened with counted access for the time of the body.

#include "activation/ResolvedFileAccessing.h"
#include "locations/Bookmarker.h"
#include "storage/repos/BookmarkStoring.h"

#include <memory>

namespace glyphora {

class StoredBookmarkAccessor final : public ResolvedFileAccessing {
public:
    StoredBookmarkAccessor(std::shared_ptr<Bookmarker> bookmarker, std::shared_ptr<BookmarkStoring> storage);

    void withAccess(const std::vector<ManagedBookmark>& bookmarks, const Body& body) override;

private:
    std::shared_ptr<Bookmarker> bookmarker_;
    std::shared_ptr<BookmarkStoring> storage_;
};

} // namespace glyphora
