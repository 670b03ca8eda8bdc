#pragma once
// The bytes of one table of a fixture font, found through the file's sfnt
// table directory (or a collection's list of faces), copied as a face handle
// copies a table for the readers. A malformed directory throws the Parser's
// errors.

#include "parsing/Parser.h"

#include "TestEnvironment.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace glyphora::testing {

constexpr std::uint32_t sfntTag(std::string_view text)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | (i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : 0x20);
    return value;
}

// Table `tableTag` of face `faceIndex` of tests/fixtures/fonts/<fontFile>;
// nothing when the face has no such table.
inline std::optional<Parser::Bytes> sfntFixtureTable(const std::string& fontFile, std::string_view tableTag,
    std::uint32_t faceIndex = 0)
{
    const std::string bytes = readFile(fixture("fonts/" + fontFile));
    Parser file(Parser::Bytes(bytes.begin(), bytes.end()));
    std::int64_t faceOffset = 0;
    if (file.readUInt32() == sfntTag("ttcf")) {
        file.skip(4); // version
        if (faceIndex >= file.readUInt32())
            throw std::out_of_range(fontFile + " has no face " + std::to_string(faceIndex));
        file.skip(std::int64_t(4) * faceIndex);
        faceOffset = file.readUInt32();
    } else if (faceIndex != 0) {
        throw std::out_of_range(fontFile + " is not a collection");
    }
    file.seek(faceOffset + 4);
    const std::uint16_t numTables = file.readUInt16();
    file.skip(6); // searchRange, entrySelector, rangeShift
    for (std::uint16_t i = 0; i < numTables; ++i) {
        const std::uint32_t tag = file.readUInt32();
        file.skip(4); // checksum
        const std::uint32_t offset = file.readUInt32();
        const std::uint32_t length = file.readUInt32();
        if (tag == sfntTag(tableTag)) {
            Parser table = file.subParser(offset);
            return table.readData(length);
        }
    }
    return std::nullopt;
}

} // namespace glyphora::testing
