#pragma once
// Picks, among stored font files that may carry the same fonts, the copies
// to keep: no two preferred files share a PostScript name.

#include "storage/ManagedBookmark.h"

#include <memory>
#include <vector>

namespace glyphora {

class Database;

class DuplicateSelecting {
public:
    struct Selection {
        std::vector<ManagedBookmark> preferred;
        std::vector<ManagedBookmark> others;
    };

    virtual ~DuplicateSelecting() = default;

    // A file without stored faces is in neither list; every other file is in
    // exactly one. Reads the files' faces from the database.
    virtual Selection preferredFonts(const std::vector<ManagedBookmark>& bookmarks,
                                     const std::shared_ptr<Database>& database) = 0;
};

// Files whose names no other file of the list carries are preferred; among
// the others the file whose first face has the preferred format goes first
// (FormatInfo::isPreferred), each preferred when none of its names is carried
// by a file preferred before it. A file listed twice counts once. Without the
// feature records the files are taken in the given order instead.
class PreferredDuplicateSelector final : public DuplicateSelecting {
public:
    Selection preferredFonts(const std::vector<ManagedBookmark>& bookmarks,
                             const std::shared_ptr<Database>& database) override;
};

} // namespace glyphora
