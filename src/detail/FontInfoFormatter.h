#pragma once
// Turns what is known about one font face into the rows of its facts table:
// names, file, kind, version, glyph count, import and activation dates (only
// for a stored face), designer, manufacturer, description, copyright,
// embedding, licence and languages. 17 rows with a stored record, 15 without;
// a fact the face does not give shows "–". It only formats: it reads no file,
// keeps no cache, and each caller makes its own (cheap). Calling thread only.

#include "detail/InformationRow.h"
#include "parsing/FontEmbedRestrictionsExtractor.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontDataExtractor;
struct ManagedFont;

// The facts of a face the formatter reads, as the extractor gives them.
struct FontFacts {
    std::string familyName;
    std::optional<std::string> localizedFamilyName;
    std::optional<std::string> subFamilyName;
    std::optional<std::string> localizedSubFamilyName;
    std::string displayName;
    std::optional<std::string> localizedDisplayName;
    std::string postScriptName;
    std::string filePath;
    std::string kind;
    std::optional<std::string> version;
    std::int64_t numberOfGlyphs = 0;
    std::optional<std::string> designer;
    std::optional<std::string> designerURL;
    std::optional<std::string> manufacturer;
    std::optional<std::string> vendorURL;
    std::optional<std::string> description;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> licenseURL;
    std::optional<FontEmbedRestrictionsExtractor::EmbedRestrictions> embedding;
    std::vector<std::string> languageKeys;

    // Reads every fact from the extractor (which may read the face's tables).
    static FontFacts from(const FontDataExtractor& extractor);
};

class FontInfoFormatter {
public:
    struct Options {
        // An ICU locale id; empty: the default locale.
        std::string locale;
        // An ICU/Olson time zone id; empty: the default zone.
        std::string timeZone;
    };

    explicit FontInfoFormatter(Options options = {});
    ~FontInfoFormatter();
    FontInfoFormatter(const FontInfoFormatter&) = delete;
    FontInfoFormatter& operator=(const FontInfoFormatter&) = delete;

    // "–", shown in place of a fact the face does not give.
    static const std::string& fallback();

    std::vector<InformationRow> facts(const FontFacts& facts, const ManagedFont* stored) const;
    std::vector<InformationRow> facts(const FontDataExtractor& extractor, const ManagedFont* stored) const;
    // "–" without an activation date, "∞" for the system's marker date, the
    // date and time for an exact date, "Before" and the date alone for an
    // approximate one.
    std::string activationDate(const ManagedFont& font) const;

    // Without a text the address unchanged (none when both are none); a text
    // alone; else the text, a space and the address with line breaks trimmed.
    static std::optional<std::string> joined(const std::optional<std::string>& text,
                                             const std::optional<std::string>& url);

    // A text wrapped at a fixed width, for wrapping at another: the lines of
    // each paragraph run together with one space (their outer blanks
    // dropped), paragraphs (split at blank lines) stay apart by one blank line.
    static std::string reflowed(const std::string& text);

    std::string dateTimeText(std::chrono::system_clock::time_point date) const;
    std::string dateText(std::chrono::system_clock::time_point date) const;

private:
    std::string languages(const std::vector<std::string>& keys) const;

    struct Formats;
    std::unique_ptr<Formats> formats_;
    std::string locale_;
};

} // namespace glyphora
