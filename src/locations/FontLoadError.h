#pragma once
// Why a stored font could not be opened, found by going through the steps of
// loading again: the stored font and its bookmark, resolving the bookmark,
// opening access, and whether the file is a placeholder of a cloud file. The
// detail view shows the message and the detail line in its "Could not load
// font" alert.

#include "locations/Bookmarker.h"
#include "locations/FileMaterialization.h"
#include "storage/repos/BookmarkStoring.h"
#include "storage/ManagedFont.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

struct FontLoadError {
    // The bookmark does not lead to a usable file; path is the stored one.
    struct Missing {
        Bookmarker::MissingReason reason;
        std::string path;
        bool operator==(const Missing&) const = default;
    };
    // Found, but access did not open.
    struct Inaccessible {
        std::string path;
        bool operator==(const Inaccessible&) const = default;
    };
    // A cloud placeholder that may not be downloaded.
    struct Ubiquitous {
        std::string path;
        bool operator==(const Ubiquitous&) const = default;
    };
    // There and accessible, but it does not load.
    struct Invalid {
        std::string path;
        bool operator==(const Invalid&) const = default;
    };
    // No stored font, or one without a bookmark record.
    struct Absent {
        bool operator==(const Absent&) const = default;
    };

    std::variant<Missing, Inaccessible, Ubiquitous, Invalid, Absent> value;
    bool operator==(const FontLoadError&) const = default;

    // Called once loading failed, so it never reports success. Renewed
    // bookmark data found on the way is not stored; the access it opens is
    // closed before it returns.
    static FontLoadError diagnose(const std::optional<ManagedFont>& font, BookmarkStoring& records,
                                  const Bookmarker& bookmarker,
                                  const FileMaterialization& materialization = FileMaterialization::shared());

    // The alert's localised message.
    std::string message() const;
    // One line: a symbol, a blank and a path; none for Absent.
    std::vector<std::string> detailLines() const;
};

} // namespace glyphora
