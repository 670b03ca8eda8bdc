#pragma once
// The backup document of the library: a version, the time it was made, which
// digest kinds its font records use, the tags with the PostScript names of
// their fonts and, in backups of the whole library, the custom families, the
// fonts chosen as main font of their family, the linked folders' paths and the
// notes written on fonts.
//
// JSON form: {"version", "date" (seconds since 1970, with fraction), "meta":
// {"digests": [...]}, "tags", and "families", "mainFonts", "locations",
// "fontData" when present}. An absent list is left out; an empty one is [].
// Backup files come from anywhere: reading caps the size, the nesting depth,
// the values and the entries of each list before the document is built, drops
// bad elements of the top-level lists one by one (counting them, with why, in
// `skipped`) and rejects a document whose required members are missing or
// mistyped.

#include "foundation/FamilyDescriptor.h"
#include "foundation/FontDataDescriptor.h"
#include "foundation/FontDescriptor.h"
#include "library/TagDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct TagBackup {
    // The version of the documents written now.
    static constexpr std::int64_t currentVersion = 5;
    // The extension of backup files.
    static constexpr std::string_view fileExtension = "glyphora-backup";
    // Whether `file` ends in "." + fileExtension, in any case: the desktop's
    // MIME globs match it so, and send such a file to the program.
    static bool isBackupFile(const std::filesystem::path& file);
    // The largest document read, the deepest nesting and the most values
    // (keys, texts, numbers, containers) accepted in it: each tagged font
    // costs six values (its name and its file's record), so a library of
    // 100,000 fonts with three tags each stays well below, and the tree of
    // the largest document read stays near a few hundred MB.
    static constexpr std::size_t maxDocumentBytes = 64u * 1024u * 1024u;
    static constexpr std::size_t maxDepth = 16;
    static constexpr std::size_t maxValues = std::size_t(1) << 22;
    // The most entries of any one list or object: ten times the fonts of the
    // largest libraries (a tag's fonts, the families, the notes).
    static constexpr std::size_t maxListEntries = 1'000'000;
    // The most tags: no more than a library can hold (TagRepo::maxTags; a
    // backup lists each tag once), so that a backup which could never be
    // restored is refused before its tags are decoded, as its restore would be.
    static const std::size_t maxTags;

    enum class ReadError {
        tooLarge, // the document is larger than maxDocumentBytes, or holds more than maxValues values
        tooDeep,  // the document nests deeper than maxDepth
        invalid,  // no JSON, or a required member is missing or mistyped (the message says which)
        tooMany,  // a list or object holds more than maxListEntries entries
        tooManyTags, // there are more than maxTags tags
    };

    // Why an entry of a top-level list was left out.
    enum class SkipReason {
        notAnEntry,  // not an object (nor, for fonts, a [name, digest] pair; nor, for locations, a text)
        withoutName, // no name (a tag, family or font without one)
        unreadable,  // named, but another member is missing or mistyped
    };
    // Entries of one list left out for one reason.
    struct Skipped {
        std::string list; // the list's key: "tags", "families", "mainFonts", "locations", "fontData"
        SkipReason reason = SkipReason::unreadable;
        std::size_t count = 0;
        bool operator==(const Skipped&) const = default;
    };

    struct Meta {
        // The numbers of the digest kinds of the document's font records.
        std::vector<std::int64_t> digests;
        // The numbers of the kinds, order kept.
        static std::vector<std::int64_t> digestNumbers(const std::vector<FontDescriptor::DigestVersion>& versions);
        // The kinds of the numbers 1 and 2, order and duplicates kept; other numbers dropped.
        std::vector<FontDescriptor::DigestVersion> digestVersions() const;
        bool operator==(const Meta&) const = default;
    };

    std::int64_t version = currentVersion;
    std::chrono::system_clock::time_point date;
    Meta meta;
    std::vector<TagDescriptor> tags;
    std::optional<std::vector<FamilyDescriptor>> families;
    std::optional<std::vector<FontDescriptor>> mainFonts;
    std::optional<std::vector<std::string>> locations;
    std::optional<std::vector<FontDataDescriptor>> fontData;
    // What reading left out, by list and reason, in the order met; never written.
    std::vector<Skipped> skipped;

    // The JSON bytes: compact and as the value stands, or indented with sorted
    // keys and the sorted() value.
    std::string encoded(bool pretty) const;
    // Reads a document; throws Error<ReadError>.
    static TagBackup decoded(std::string_view bytes);
    // Encoded bytes (either form) with their date replaced by `date`; bytes
    // that do not begin with their date (the first of the sorted keys) are
    // returned as they are.
    static std::string redated(std::string_view encoded, std::chrono::system_clock::time_point date);
    // Whether two encoded documents are the same apart from their dates: equal
    // bytes outside the dates' values (documents without a leading date:
    // equal bytes).
    static bool sameApartFromDate(std::string_view a, std::string_view b);
    // A copy whose lists are in their canonical order (stable sorts): each
    // tag's fonts and the tags by Tag's order, the families' fonts and the
    // families by name, main fonts and font data by name then digest, and the
    // locations; strings compare by code points after NFC.
    TagBackup sorted() const;

    bool operator==(const TagBackup&) const = default;
};

// The source of the document a backup writes.
class BackupDataProviding {
public:
    virtual ~BackupDataProviding() = default;
    virtual TagBackup backup() = 0;
};

// A document that is its own source (the sets of other font managers).
class FixedBackupData final : public BackupDataProviding {
public:
    explicit FixedBackupData(TagBackup document) : document_(std::move(document)) {}
    TagBackup backup() override { return document_; }

private:
    TagBackup document_;
};

} // namespace glyphora
