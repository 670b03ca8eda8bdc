#pragma once
// Best-effort access to the files behind stored bookmark records: the
// records are resolved, renewed data is kept, access is opened to every file
// that can be opened and used, the body runs with those files, and access is
// closed again when it returns or throws. Records that are missing or files
// that cannot be opened are left out silently; the call fails only with the
// body's own error. The font loader reaches stored font files this way.
//
// The calling thread owns the records (they are read there) and the body
// runs on it.

#include "storage/ManagedBookmark.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace glyphora {

class BookmarkSoftAccessing {
public:
    // One usable file: its path now, and the record it was reached through.
    struct Entry {
        std::filesystem::path url;
        ManagedBookmark bookmark;
    };
    using Body = std::function<void(const std::vector<Entry>&)>;

    virtual ~BookmarkSoftAccessing() = default;

    virtual void withSoftAccess(const std::vector<ManagedBookmark>& bookmarks, const Body& body) = 0;

    // The same with a body that returns a value.
    template <typename F>
    auto withSoftAccessValue(const std::vector<ManagedBookmark>& bookmarks, F&& body)
        -> std::invoke_result_t<F&, const std::vector<Entry>&>
    {
        using R = std::invoke_result_t<F&, const std::vector<Entry>&>;
        std::optional<R> result;
        withSoftAccess(bookmarks, [&](const std::vector<Entry>& entries) { result.emplace(body(entries)); });
        return std::move(*result);
    }
};

} // namespace glyphora
