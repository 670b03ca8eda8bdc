#pragma once
// What the library-locations subsystem needs of a store of bookmarks, so that
// it can be tested against another one. BookmarkRepo is the store.

#include "foundation/Result.h"
#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Renewed or relocated bookmark data for a stored record.
struct BookmarkUpdate {
    ManagedBookmark bookmark;
    std::string newPath;
    Bytes newData;
};

class BookmarkStoring {
public:
    // Called once, on the calling thread, before the operation returns.
    using Completion = std::function<void(const Result<Void>&)>;

    virtual ~BookmarkStoring() = default;

    virtual std::vector<ManagedBookmark> allBookmarks() = 0;
    virtual std::vector<ManagedBookmark> bookmarks(StorableBookmarkType type) = 0;
    virtual std::optional<ManagedBookmark> bookmark(const std::filesystem::path& url) = 0;
    // The record a stored font or folder links to; none without a link or
    // when the record is gone.
    virtual std::optional<ManagedBookmark> bookmark(Link<ManagedBookmark> link) = 0;
    virtual ManagedBookmark makeBookmark(const std::filesystem::path& url, const Bytes& data,
                                         StorableBookmarkType type, BookmarkScope scope,
                                         const std::optional<std::string>& id = std::nullopt) = 0;
    virtual void save(const std::vector<ManagedBookmark>& bookmarks, const Completion& completion) = 0;
    virtual void remove(const std::vector<std::string>& ids, bool markMissing, const Completion& completion) = 0;
    virtual void remove(const std::vector<ManagedBookmark>& bookmarks, bool markMissing,
                        const Completion& completion) = 0;
    virtual void save(const std::vector<BookmarkUpdate>& updates, const std::vector<ManagedBookmark>& removing,
                      bool markMissing, const Completion& completion) = 0;
};

} // namespace glyphora
