#include "parsing/NameExtractor.h"

namespace glyphora {

namespace {

// Records may share their strings, so a table of under a megabyte could ask
// for gigabytes of decoded text. Real tables, licences in many languages
// included, decode to well under a megabyte.
constexpr std::int64_t maximumStringBytes = std::int64_t(16) << 20;

namespace Platform {
constexpr std::uint16_t macintosh = 1;
constexpr std::uint16_t windows = 3;
} // namespace Platform

// The decoding of a record's string by its platform and encoding.
TextEncoding encoding(std::uint16_t platformID, std::uint16_t encodingID)
{
    // UTF-16 here takes its byte order from a leading byte-order mark and is
    // big-endian without one, as fonts store it.
    switch (platformID) {
    case Platform::macintosh:
        if (encodingID == 0)
            return TextEncoding::macOSRoman;
        if (encodingID == 1)
            return TextEncoding::shiftJIS;
        return TextEncoding::utf16;
    case Platform::windows:
        if (encodingID == 1)
            return TextEncoding::utf16BigEndian;
        if (encodingID == 2)
            return TextEncoding::shiftJIS;
        return TextEncoding::utf16;
    default:
        return TextEncoding::utf16;
    }
}

} // namespace

std::vector<NameExtractor::NameEntry> NameExtractor::extract(std::optional<Parser::Bytes> table, std::optional<std::uint16_t> nameID)
{
    if (!table)
        return {};
    Parser parser(std::move(*table));
    parser.skip(2); // format: 0 and 1 read alike; language-tag records are not read
    const std::uint16_t count = parser.readUInt16();
    const std::uint16_t stringOffset = parser.readUInt16();

    std::vector<NameEntry> entries;
    std::int64_t bytesLeft = maximumStringBytes;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t platformID = parser.readUInt16();
        const std::uint16_t encodingID = parser.readUInt16();
        const std::uint16_t languageID = parser.readUInt16();
        const std::uint16_t recordNameID = parser.readUInt16();
        const std::uint16_t length = parser.readUInt16();
        const std::uint16_t offset = parser.readUInt16();
        if (length == 0 || (nameID && recordNameID != *nameID))
            continue;

        bytesLeft -= length;
        if (bytesLeft < 0)
            raise(Parser::ParserError::outOfBounds, "the name table's strings exceed what any font holds");
        Parser text = parser.subParser(0);
        text.skip(stringOffset);
        text.skip(offset);
        entries.push_back({recordNameID, platformID, languageID, text.readString(length, encoding(platformID, encodingID))});
    }
    return entries;
}

std::vector<NameExtractor::NameEntry> NameExtractor::extractEachID(Parser::Bytes table,
                                                                   std::vector<std::uint16_t>& unreadable)
{
    Parser parser(std::move(table));
    parser.skip(2);
    const std::uint16_t count = parser.readUInt16();
    const std::uint16_t stringOffset = parser.readUInt16();

    std::vector<NameEntry> entries;
    std::vector<bool> failed(0x10000, false);
    std::int64_t bytesLeft = maximumStringBytes;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint16_t platformID = parser.readUInt16();
        const std::uint16_t encodingID = parser.readUInt16();
        const std::uint16_t languageID = parser.readUInt16();
        const std::uint16_t recordNameID = parser.readUInt16();
        const std::uint16_t length = parser.readUInt16();
        const std::uint16_t offset = parser.readUInt16();
        if (length == 0 || failed[recordNameID])
            continue;
        bytesLeft -= length;
        if (bytesLeft < 0)
            raise(Parser::ParserError::outOfBounds, "the name table's strings exceed what any font holds");
        try {
            Parser text = parser.subParser(0);
            text.skip(stringOffset);
            text.skip(offset);
            entries.push_back({recordNameID, platformID, languageID, text.readString(length, encoding(platformID, encodingID))});
        } catch (const Error<Parser::ParserError>&) {
            failed[recordNameID] = true;
            unreadable.push_back(recordNameID);
        }
    }
    std::erase_if(entries, [&failed](const NameEntry& entry) { return failed[entry.nameID]; });
    return entries;
}

} // namespace glyphora
