#pragma once
// The repository of stored fonts: lookups by id, name, tag, file and filter,
// the live sets behind every font list, the user's notes on a font, and the
// export and restore of those notes by font identity, which backups use.
// It belongs to the thread of its database instance; every write is one
// transaction on it.

#include "foundation/FontDataDescriptor.h"
#include "foundation/FontDescriptor.h"
#include "foundation/StorePredicate.h"
#include "storage/repos/FontKeys.h"
#include "storage/live/FontResults.h"
#include "storage/live/FontTagResults.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class FontRepo {
public:
    enum class UpdateError {
        fontNotFound, // no font has the given id
    };

    // Stored fonts by identity (PostScript name and digest), for matching
    // fonts across libraries. Copies of one face share a descriptor; the fonts
    // under one are in the database's order.
    class ExactFontLookup {
    public:
        // With v2, every font that has a second digest is entered under it; with
        // v1, every font under its first digest.
        ExactFontLookup(FontRepo& repo, const std::vector<FontDescriptor::DigestVersion>& versions);

        std::unordered_map<FontDescriptor, std::vector<ManagedFont>> lookup;
    };

    // This thread's instance of the default configuration; its open error passes on.
    FontRepo();
    explicit FontRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    std::optional<ManagedFont> font(const std::string& id);
    // The fonts found, in the order of the ids; ids without a font are skipped.
    std::vector<ManagedFont> fonts(const std::vector<std::string>& ids);
    // The keys of the fonts with these ids in one statement, no record read;
    // the keys in the order of the ids, each once.
    FontKeys keys(const std::vector<std::string>& ids);
    std::shared_ptr<LiveResults<ManagedFont>> allFonts();
    // The fonts that the filter's predicate selects.
    std::shared_ptr<LiveResults<ManagedFont>> fonts(const FontPredicatable& filter);
    // True when at least one stored font has no second digest.
    bool hasFontsWithoutDigest2();
    // The fonts whose PostScript name is one of these.
    std::shared_ptr<LiveResults<ManagedFont>> fontsNamed(const std::vector<std::string>& names);
    // The fonts whose bookmark's path is one of these.
    std::shared_ptr<LiveResults<ManagedFont>> fontsInBookmarkPaths(const std::vector<std::string>& paths);

    // The fonts with this id (one or none).
    std::shared_ptr<FontResults> results(const std::string& id);
    // The fonts of the font's family, sorted; null when the font does not
    // exist or has no family.
    std::shared_ptr<FontResults> familyResults(const std::string& fontID, std::vector<SortDescriptor> sortedBy);
    // All fonts, filtered when a predicate is given, sorted as asked (no order of its own).
    std::shared_ptr<FontResults> results(const std::optional<StorePredicate>& matching,
                                         std::vector<SortDescriptor> sortedBy = {});
    std::shared_ptr<FontTagResults> results(const ManagedTag& tag);

    // Sets the font's notes in one write transaction; throws
    // Error<UpdateError>::fontNotFound (nothing written) when no font has the id.
    void setNotes(const std::string& notes, const std::string& fontID);
    // The notes of every font that has some, by font identity (the second
    // digest when the font has one, else the first).
    std::vector<FontDataDescriptor> userData();
    // What a restore of notes did: the notes set, the records whose font the
    // library does not hold, and those without notes.
    struct NotesRestoreCounts {
        std::size_t notes = 0;
        std::size_t notInLibrary = 0;
        std::size_t withoutNotes = 0;
    };
    // In one write transaction: each record's notes go to the first font under
    // its descriptor, looked up with the given digest versions. Records without
    // a font or without notes are skipped.
    NotesRestoreCounts restoreNotes(const std::vector<FontDataDescriptor>& records,
                                    const std::vector<FontDescriptor::DigestVersion>& versions);
    // restoreNotes() inside the caller's write transaction.
    NotesRestoreCounts restoreNotesStep(const std::vector<FontDataDescriptor>& records,
                                        const std::vector<FontDescriptor::DigestVersion>& versions);

private:
    std::shared_ptr<Database> db_;
};

} // namespace glyphora
