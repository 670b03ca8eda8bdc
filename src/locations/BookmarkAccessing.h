#pragma once
// Access to the files of stored bookmarks, all or nothing: the bookmarks are
// resolved (renewed data is stored, missing ones are left out), access to
// every resolved file is opened, and the call fails when any of them cannot
// be opened, after closing what was opened. The URLs come renewed ones first,
// then the others, each in input order. The activator holds the bookmark
// manager through this interface.

#include "foundation/CallThrough.h"
#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace glyphora {

class BookmarkAccessing {
public:
    using URLs = std::vector<std::filesystem::path>;

    // Open access: the files' URLs and the operation that closes it (call it
    // once, when the files are no longer needed).
    struct OpenAccess {
        URLs urls;
        std::function<void()> stop;
    };

    virtual ~BookmarkAccessing() = default;

    // Runs body(urls) while access is open and closes it afterwards, also
    // when body throws; passes on body's value or error. Throws
    // Bookmarker::AccessingFailure (listing the files that did not open)
    // without running body.
    template <typename Body>
    auto withAccess(const std::vector<ManagedBookmark>& bookmarks, Body&& body)
    {
        return callThrough<const URLs&>([&](const auto& callback) { accessBookmarks(bookmarks, callback); }, body);
    }

    // Opens access and leaves it open. Throws Bookmarker::AccessingFailure,
    // with nothing left open.
    virtual OpenAccess startAccessing(const std::vector<ManagedBookmark>& bookmarks) = 0;

protected:
    virtual void accessBookmarks(const std::vector<ManagedBookmark>& bookmarks,
                                 const std::function<void(const URLs&)>& body) = 0;
};

} // namespace glyphora
