#pragma once
// Table bytes for the table-reader tests: tables copied out of the fixture
// fonts through the sfnt table directory, as a face hands them over, and a
// small writer for hand-made big-endian tables.

#include "parsing/Parser.h"

#include "TestEnvironment.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace glyphora::testing {

constexpr std::uint32_t tableTag(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16
        | std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint8_t(text[3]);
}

// The bytes of table `tag` of the sfnt file tests/fixtures/fonts/<fontFile>,
// or null when its directory lists no such table.
inline Parser::Buffer fixtureTable(const std::string& fontFile, std::uint32_t tag)
{
    const std::string bytes = readFile(fixture("fonts/" + fontFile));
    Parser file(Parser::Bytes(bytes.begin(), bytes.end()));
    file.skip(4); // sfnt version
    const std::uint16_t numTables = file.readUInt16();
    file.skip(6);
    for (int i = 0; i < numTables; ++i) {
        const std::uint32_t recordTag = file.readUInt32();
        file.skip(4); // checksum
        const std::uint32_t offset = file.readUInt32();
        const std::uint32_t length = file.readUInt32();
        if (recordTag == tag) {
            Parser table = file.subParser(offset);
            return std::make_shared<const Parser::Bytes>(table.readData(length));
        }
    }
    return nullptr;
}

// numGlyphs of the font's 'maxp' table.
inline std::uint32_t fixtureGlyphCount(const std::string& fontFile)
{
    Parser maxp(fixtureTable(fontFile, tableTag("maxp")));
    maxp.skip(4);
    return maxp.readUInt16();
}

// Appends big-endian fields: TableWriter().u16(4).u32(0x10000).bytes().
class TableWriter {
public:
    TableWriter& u8(std::uint32_t value)
    {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    TableWriter& u16(std::uint32_t value) { return u8(value >> 8).u8(value); }
    TableWriter& u32(std::uint32_t value) { return u16(value >> 16).u16(value); }
    TableWriter& u8s(std::initializer_list<std::uint32_t> values)
    {
        for (std::uint32_t value : values)
            u8(value);
        return *this;
    }
    TableWriter& u16s(std::initializer_list<std::uint32_t> values)
    {
        for (std::uint32_t value : values)
            u16(value);
        return *this;
    }
    TableWriter& text(const std::string& value)
    {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        return *this;
    }
    TableWriter& append(const Parser::Bytes& value)
    {
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        return *this;
    }
    // Overwrites a 16-bit field written earlier (for offsets known later).
    TableWriter& patch16(std::size_t at, std::uint32_t value)
    {
        bytes_.at(at) = static_cast<std::uint8_t>(value >> 8);
        bytes_.at(at + 1) = static_cast<std::uint8_t>(value);
        return *this;
    }

    std::size_t size() const { return bytes_.size(); }
    const Parser::Bytes& bytes() const { return bytes_; }
    Parser::Buffer buffer() const { return std::make_shared<const Parser::Bytes>(bytes_); }

private:
    Parser::Bytes bytes_;
};

} // namespace glyphora::testing
