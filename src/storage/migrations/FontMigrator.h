#pragma once
// The library side of the font data migration: the repairs that bring fonts
// stored by older versions up to date, each in one write transaction. The
// caller reads the font files again, asks the partial updaters
// (PartialFontUpdater.h) for the appliers of what it read, and hands them
// here per bookmark. Each operation opens the calling thread's instance of
// the configuration (the default one when there is none).

#include "storage/DatabaseConfiguration.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct ManagedFont;

class FontMigrator {
public:
    // New values for one stored font.
    struct Update {
        struct Partial {
            // Writes into the font; runs inside update()'s write transaction,
            // which then stores the font's changed properties.
            std::function<void(ManagedFont&)> apply;
        };
        std::string font; // the font's id
        std::vector<Partial> partials;
    };

    // What to do with the fonts of one stored bookmark.
    struct BookmarkUpdate {
        std::string bookmark; // the bookmark's id
        // When false only the bookmark's migration level is set: the right
        // entry for a file that could not be read again, whose fonts must stay.
        bool needsUpdate = false;
        // One entry per font to keep; the bookmark's other fonts leave the library.
        std::vector<Update> updates;

        explicit BookmarkUpdate(std::string bookmark) : bookmark(std::move(bookmark)) {}
        BookmarkUpdate(std::string bookmark, bool needsUpdate, std::vector<Update> updates)
            : bookmark(std::move(bookmark)), needsUpdate(needsUpdate), updates(std::move(updates))
        {
        }
    };

    explicit FontMigrator(std::optional<DatabaseConfiguration> dbConfig = std::nullopt);
    virtual ~FontMigrator() = default;

    // Writes one diagnostic line to the standard output: a label, a space and
    // the first stored font's first digest (0 without fonts).
    virtual void printGenericProps();
    // Every negative descender becomes its absolute value.
    virtual void fixNegativeDescenders();
    // Deletes the missing-font records that keep nothing: no tags, no family, no notes.
    virtual void removeEmptyMissing();
    // In one write transaction, for each entry in order: the updates of a
    // bookmark that needs them are applied to its fonts, its fonts without an
    // update lose their bookmark, and its migration level is set. Then the
    // bookmarks left without fonts are deleted, the fonts without a bookmark
    // are recorded as missing and deleted, and their removal is announced
    // once the write has committed. Unknown bookmarks and fonts are skipped.
    virtual void update(const std::vector<BookmarkUpdate>& updates, std::int64_t migration);

private:
    std::optional<DatabaseConfiguration> dbConfig_;
};

} // namespace glyphora
