#pragma once
// Access to the files of stored bookmarks, best effort: the bookmarks are
// resolved (renewed data is stored), and the caller gets the files that could
// be opened and may be used, each with its bookmark; the others are left out
// without a word. The font loader holds the bookmark manager through this
// interface.

#include "foundation/CallThrough.h"
#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace glyphora {

class BookmarkSoftAccessing {
public:
    using Files = std::vector<std::pair<std::filesystem::path, ManagedBookmark>>;

    virtual ~BookmarkSoftAccessing() = default;

    // Runs body(files) while access is open and closes it afterwards; fails
    // only with body's error. The files that resolved unchanged come first,
    // then the renewed ones.
    template <typename Body>
    auto withSoftAccess(const std::vector<ManagedBookmark>& bookmarks, Body&& body)
    {
        return callThrough<const Files&>([&](const auto& callback) { softAccessBookmarks(bookmarks, callback); },
                                         body);
    }

protected:
    virtual void softAccessBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                                     const std::function<void(const Files&)>& body) = 0;
};

} // namespace glyphora
