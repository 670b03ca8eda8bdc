#pragma once
// Reads the font files of stored bookmarks again for the font data
// migration: for each stored face it finds the face of the file with the same
// PostScript name and asks the updaters that apply to the file for the
// appliers of what the face says now. The entries go to FontMigrator::update.
//
// A file that cannot be read (gone, unreadable, damaged) gives no entry at
// all: its fonts are kept as stored, never dropped as faces the file no longer
// holds, and its migration level stays, so the next run reads it again.

#include "storage/migrations/FontMigrator.h"
#include "storage/migrations/PartialFontUpdater.h"

#include <optional>
#include <vector>

namespace glyphora {

struct ManagedBookmark;
struct ManagedFont;

class FontDataRereader {
public:
    // The updaters of this run; an absent one does not apply. The first five
    // apply to the files of their migratables, V17 to every file.
    struct Updaters {
        const PartialFontUpdaterV2* v2 = nullptr;
        const PartialFontUpdaterV4* v4 = nullptr;
        const PartialFontUpdaterV7* v7 = nullptr;
        const PartialFontUpdaterV8* v8 = nullptr;
        const PartialFontUpdaterV10* v10 = nullptr;
        const PartialFontUpdaterV17* v17 = nullptr;
    };

    // The updaters outlive the reader.
    explicit FontDataRereader(Updaters updaters) : updaters_(updaters) {}

    // The entry of the bookmark of a font file, whose stored faces are `fonts`.
    // Faces of the file that no stored face names are not the migration's:
    // the import picks them up. Stored faces the file no longer holds get no
    // update, so the migration removes them.
    // None for a file that cannot be read.
    std::optional<FontMigrator::BookmarkUpdate> entry(const ManagedBookmark& bookmark,
                                                      const std::vector<ManagedFont>& fonts) const;

private:
    Updaters updaters_;
};

} // namespace glyphora
