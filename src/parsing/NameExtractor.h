#pragma once
// The records of a font's 'name' table, read from the table's bytes and
// decoded, in every platform, encoding and language the font provides. The
// palette reader needs names by id that a face handle does not offer.

#include "parsing/Parser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class NameExtractor {
public:
    struct NameEntry {
        std::uint16_t nameID = 0;
        std::uint16_t platformID = 0;
        // As stored: 0x8000 and above refer to language-tag records.
        std::uint16_t languageID = 0;
        std::string name; // UTF-8

        bool operator==(const NameEntry&) const = default;
    };

    // The records of `nameID` (of every id when nothing is given), in table
    // order, from the bytes of a 'name' table; empty when the font has no
    // such table. Records of length 0 are skipped. Throws
    // Error<Parser::ParserError>: outOfBounds when the header, a record or a
    // string runs past the end of the table, couldNotReadString when a
    // string does not decode in its encoding; nothing is returned then.
    static std::vector<NameEntry> extract(std::optional<Parser::Bytes> table, std::optional<std::uint16_t> nameID = std::nullopt);

    // Every id's records in one pass, each id apart: the records of an id
    // whose string runs past the table or does not decode are left out, and
    // that id is added to `unreadable`; the other ids' records are kept.
    // Throws outOfBounds only when the header or the record list itself is
    // cut short, or the strings exceed what any font holds.
    static std::vector<NameEntry> extractEachID(Parser::Bytes table, std::vector<std::uint16_t>& unreadable);
};

} // namespace glyphora
