#pragma once
// The failures of the bookmark manager's removal and access operations.

#include <string>
#include <variant>

namespace glyphora {

struct BookmarkManagerError {
    BookmarkManagerError() = delete;

    // One bookmark whose file could not be moved to the Trash (or deleted),
    // or that could not even be resolved.
    struct RemoveError {
        // Any other failure, with its own description.
        struct Unknown {
            std::string error;
            bool operator==(const Unknown&) const = default;
        };
        // The bookmark does not resolve.
        struct Missing {
            bool operator==(const Missing&) const = default;
        };
        // We may not move or delete the file.
        struct NotWritable {
            bool operator==(const NotWritable&) const = default;
        };
        // The file's volume has no Trash.
        struct NoTrash {
            bool operator==(const NoTrash&) const = default;
        };
        using Reason = std::variant<Unknown, Missing, NotWritable, NoTrash>;

        std::string id;
        std::string path;
        Reason reason;

        bool operator==(const RemoveError&) const = default;

        // "missing: <path>", "readonly: <path>", "noTrash: <path>", or
        // "<path> - <the error's description>".
        std::string description() const;
    };

    // Thrown as Error<BookmarkError> by the access operations.
    enum class BookmarkError {
        notFound,    // no stored bookmark has the path (or the store could not be read)
        notWritable, // writable access asked for a bookmark stored read-only
        missing,     // the bookmark resolved to no file that could be opened
    };
};

} // namespace glyphora
