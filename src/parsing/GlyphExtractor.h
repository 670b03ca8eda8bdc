#pragma once
// Glyph-level data of one font face, read from its table bytes: the
// character-to-glyph pairs of its 'cmap' table and the names of its glyphs
// from 'post' or the CFF charset.
//
// The functions are stateless. They take the bytes of a table as the face
// hands them over (a null buffer: the face has no such table) and read them
// through a big-endian Parser, so a malformed table ends in a
// Parser::ParserError or a shorter result, never in a read out of bounds or
// an allocation sized by an unchecked count.

#include "parsing/Parser.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyphora {

class GlyphExtractor {
public:
    // One mapping of a cmap subtable: a code as stored (not validated as a
    // Unicode scalar) and the glyph it maps to.
    struct CharGlyph {
        std::uint32_t character = 0;
        std::uint32_t glyph = 0;

        bool operator==(const CharGlyph&) const = default;
    };

    // One usable encoding record of a 'cmap' table.
    struct CmapSubtable {
        enum class Platform : std::uint16_t {
            unicode = 0,
            macintosh = 1,
            iso = 2,
            windows = 3,
            custom = 4,
        };
        enum class Format : std::uint16_t {
            format0 = 0,
            format2 = 2,
            format4 = 4,
            format6 = 6,
            format8 = 8,
            format10 = 10,
            format12 = 12,
            format13 = 13,
            format14 = 14,
        };

        // The case of a raw value, or nothing (platform 5 and above; formats
        // 1, 3, 5, 7, 9, 11 and above 14).
        static std::optional<Platform> platformOf(std::uint16_t rawValue) noexcept;
        static std::optional<Format> formatOf(std::uint16_t rawValue) noexcept;

        Platform platform = Platform::unicode;
        std::uint16_t encodingID = 0;
        std::uint32_t offset = 0; // from the start of the 'cmap' table
        Format format = Format::format0;

        bool operator==(const CmapSubtable&) const = default;
    };

    // Glyph identifier -> the pairs that map to it, in the order read.
    using GlyphMap = std::unordered_map<std::uint32_t, std::vector<CharGlyph>>;

    // The bytes of the face's table with this tag (first character in the
    // most significant byte), or null when the face has none.
    using TableLoader = std::function<Parser::Buffer(std::uint32_t tag)>;

    // Operands of each Top DICT operator; a later entry of an operator
    // replaces an earlier one.
    using CFFDict = std::map<Parser::TopDICTOperator, std::vector<std::int64_t>>;

    // ---- 'cmap' ----------------------------------------------------------

    // The pairs of the Unicode subtable that the face's own character
    // lookups (FontFace) use, keeping only glyphs 1 to glyphCount - 1: among
    // the records of formats 4, 6, 12 and 13 of the Unicode and ISO platforms
    // and of Windows Unicode BMP (3,1) and full repertoire (3,10), the last
    // (3,10) or (0,4) record, else the last one. A Windows symbol map (3,0)
    // is not read: its codes are not characters. No table, a version other
    // than 0 or no usable subtable: an empty list. Throws
    // Error<Parser::ParserError> when an encoding record or the chosen
    // subtable cannot be read; there is no partial result.
    static std::vector<CharGlyph> readCmap(const Parser::Buffer& cmapTable, std::uint32_t glyphCount);
    // The pairs of readCmap grouped by glyph; throws as readCmap does.
    static GlyphMap glyphMap(const Parser::Buffer& cmapTable, std::uint32_t glyphCount);

    // The encoding records of a 'cmap' table at the cursor whose platform and
    // format are known, in table order. A record whose subtable format lies
    // past the end makes the whole table unreadable (outOfBounds).
    static std::vector<CmapSubtable> readCmapSubtables(Parser& parser);

    // The pairs of one subtable whose first byte is at the cursor. Segments
    // and groups come out in stored order; a code already mapped by an
    // earlier segment or group of the subtable is not listed again, which
    // keeps the list within one pair per code whatever the counts say.
    // Format 4: segments whose end lies below their start are skipped.
    // Format 6: codes past 0xFFFF are dropped.
    // Format 12: codes are clamped to U+10FFFF; groups whose end lies below
    // their start or whose glyphs would pass 0xFFFFFFFF are skipped.
    // Format 13: as format 12, every code of a group mapping to its one glyph.
    static std::vector<CharGlyph> readFormat4(Parser& parser);
    static std::vector<CharGlyph> readFormat6(Parser& parser);
    static std::vector<CharGlyph> readFormat12(Parser& parser);
    static std::vector<CharGlyph> readFormat13(Parser& parser);

    // ---- glyph names -----------------------------------------------------

    // Entry i names glyph i. From 'post' when it yields names, otherwise from
    // the 'CFF ' charset (asked of `loadTable` only then); empty when neither
    // does. A broken 'post' table passes silently; a broken 'CFF ' table is
    // logged as an error naming the face by `postScriptName`. Never throws.
    static std::vector<std::string> getGlyphNames(const TableLoader& loadTable, std::string_view postScriptName = {});

    // The names of a 'post' table: version 1 the 258 standard names, 2.0 and
    // 2.5 one per glyph, any other version none. A glyph whose index names
    // nothing ends the list there. Null table: empty. Throws
    // Error<Parser::ParserError> (outOfBounds; couldNotReadString for a
    // stored 2.0 name that is not UTF-8).
    static std::vector<std::string> readPostNames(const Parser::Buffer& postTable);
    // Version 2.0 naming: index < 258 a standard name, else stored name
    // index - 258; the list ends before the first index with no name.
    static std::vector<std::string> postGlyphNames(const std::vector<std::uint16_t>& indices,
        const std::vector<std::string>& customNames);

    // The glyph names of a CFF charset (predefined or custom). CFF versions
    // other than 1.0, CID-keyed fonts, a font without a Top DICT or without
    // CharStrings: empty; an unknown charset format: ".notdef" alone. Null
    // table: empty. Throws Error<Parser::ParserError>.
    static std::vector<std::string> readCFFCharset(const Parser::Buffer& cffTable);
    // The operators and operands of one DICT; throws outOfBounds when an
    // operand or escaped operator runs past its end.
    static CFFDict readCFFDict(const Parser::Bytes& dict);
};

} // namespace glyphora
