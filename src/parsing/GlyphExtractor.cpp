// The 'cmap' half of GlyphExtractor: encoding records, the choice of one
// Unicode subtable and the decoders of formats 4, 6, 12 and 13.

#include "parsing/GlyphExtractor.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>
#include <iterator>

namespace glyphora {

namespace {

using CharGlyph = GlyphExtractor::CharGlyph;
using CmapSubtable = GlyphExtractor::CmapSubtable;

constexpr std::uint32_t lastUnicodeScalar = 0x10FFFF;

// The codes one subtable has mapped so far, as disjoint closed ranges.
//
// A subtable's counts bound the bytes it is read from, not the pairs it makes:
// overlapping format 4 segments of a 260 KB table would list two billion
// pairs, and overlapping format 12 groups far more. Well-formed subtables never
// map a code twice, so listing each code once changes nothing for them and
// keeps every list within one pair per code.
class MappedCodes {
public:
    // Calls emit(first, last) for each run of [first, last] not mapped
    // before, in ascending order, and marks the whole range as mapped.
    template <typename Emit>
    void claim(std::uint32_t first, std::uint32_t last, Emit&& emit)
    {
        auto it = ranges_.upper_bound(first);
        if (it != ranges_.begin() && std::prev(it)->second >= first)
            --it;
        std::uint64_t next = first; // the lowest code of [first, last] not yet known to be mapped
        std::uint32_t mergedFirst = first;
        std::uint32_t mergedLast = last;
        while (it != ranges_.end() && it->first <= last) {
            if (it->first > next)
                emit(static_cast<std::uint32_t>(next), it->first - 1);
            next = std::max<std::uint64_t>(next, std::uint64_t(it->second) + 1);
            mergedFirst = std::min(mergedFirst, it->first);
            mergedLast = std::max(mergedLast, it->second);
            it = ranges_.erase(it);
        }
        if (next <= last)
            emit(static_cast<std::uint32_t>(next), last);
        ranges_.emplace(mergedFirst, mergedLast);
    }

private:
    std::map<std::uint32_t, std::uint32_t> ranges_; // first -> last
};

// The records that FreeType takes for Unicode maps, of the formats decoded
// here: every record of the Unicode and ISO platforms and the Windows Unicode
// ones, BMP (3,1) and full repertoire (3,10). The codes of a Windows symbol
// map (3,0) are not Unicode characters, and format 14 holds variation
// sequences, not a map.
bool isUnicodeCandidate(const CmapSubtable& subtable)
{
    using Format = CmapSubtable::Format;
    using Platform = CmapSubtable::Platform;
    if (subtable.format != Format::format4 && subtable.format != Format::format6
        && subtable.format != Format::format12 && subtable.format != Format::format13)
        return false;
    if (subtable.platform == Platform::unicode || subtable.platform == Platform::iso)
        return true;
    return subtable.platform == Platform::windows && (subtable.encodingID == 1 || subtable.encodingID == 10);
}

// Whether a record says it reaches past the BMP: Windows full repertoire
// (3,10) or Unicode 2.0 full repertoire (0,4), the maps FreeType looks for
// first.
bool isFullRepertoire(const CmapSubtable& subtable)
{
    using Platform = CmapSubtable::Platform;
    return (subtable.platform == Platform::windows && subtable.encodingID == 10)
        || (subtable.platform == Platform::unicode && subtable.encodingID == 4);
}

// Format 12 and format 13 groups: a run of codes to consecutive glyphs, or
// to one glyph (format 13). Groups come out in stored order, each code once.
std::vector<CharGlyph> readGroups(Parser& parser, bool toOneGlyph)
{
    parser.skip(12); // format, reserved, length, language
    const std::uint32_t numGroups = parser.readUInt32();
    // Twelve bytes a group: a count the table cannot hold fails at once
    // rather than after reading every group that is there.
    if (numGroups > parser.remaining() / 12)
        raise(Parser::ParserError::outOfBounds, "cmap group count exceeds the table");

    MappedCodes mapped;
    std::vector<CharGlyph> pairs;
    for (std::uint32_t group = 0; group < numGroups; ++group) {
        const std::uint32_t startCharCode = parser.readUInt32();
        const std::uint32_t endCharCode = parser.readUInt32();
        const std::uint32_t glyphID = parser.readUInt32();
        if (endCharCode < startCharCode)
            continue;
        if (!toOneGlyph && std::uint64_t(glyphID) + (endCharCode - startCharCode) > 0xFFFFFFFFu)
            continue;
        // Codes beyond Unicode name no character; a group reaching to
        // 0xFFFFFFFF would otherwise list four billion pairs.
        if (startCharCode > lastUnicodeScalar)
            continue;
        const std::uint32_t last = std::min(endCharCode, lastUnicodeScalar);
        mapped.claim(startCharCode, last, [&](std::uint32_t first, std::uint32_t runLast) {
            for (std::uint32_t code = first; code <= runLast; ++code)
                pairs.push_back({code, toOneGlyph ? glyphID : glyphID + (code - startCharCode)});
        });
    }
    return pairs;
}

} // namespace

std::optional<CmapSubtable::Platform> CmapSubtable::platformOf(std::uint16_t rawValue) noexcept
{
    if (rawValue > 4)
        return std::nullopt;
    return static_cast<Platform>(rawValue);
}

std::optional<CmapSubtable::Format> CmapSubtable::formatOf(std::uint16_t rawValue) noexcept
{
    switch (rawValue) {
    case 0: case 2: case 4: case 6: case 8: case 10: case 12: case 13: case 14:
        return static_cast<Format>(rawValue);
    default:
        return std::nullopt;
    }
}

std::vector<CmapSubtable> GlyphExtractor::readCmapSubtables(Parser& parser)
{
    const std::int64_t tableStart = parser.location();
    const std::uint16_t version = parser.readUInt16();
    if (version != 0) {
        Support::logger().debug({"Unsupported cmap version", version});
        return {};
    }
    const std::uint16_t numTables = parser.readUInt16();
    std::vector<CmapSubtable> subtables;
    for (int i = 0; i < numTables; ++i) {
        const std::uint16_t platformID = parser.readUInt16();
        const std::uint16_t encodingID = parser.readUInt16();
        const std::uint32_t offset = parser.readUInt32();
        Parser subtable = parser.subParser(tableStart);
        subtable.skip(offset);
        const std::uint16_t format = subtable.readUInt16();

        const std::optional<CmapSubtable::Platform> platform = CmapSubtable::platformOf(platformID);
        const std::optional<CmapSubtable::Format> knownFormat = CmapSubtable::formatOf(format);
        if (platform && knownFormat)
            subtables.push_back({*platform, encodingID, offset, *knownFormat});
    }
    return subtables;
}

std::vector<CharGlyph> GlyphExtractor::readCmap(const Parser::Buffer& cmapTable, std::uint32_t glyphCount)
{
    if (!cmapTable)
        return {};
    Parser parser(cmapTable);
    // The map FreeType gives the face: the last full-repertoire record, else
    // the last of the others, so that this reader and the face's own
    // character lookups never disagree.
    std::optional<CmapSubtable> lastFull;
    std::optional<CmapSubtable> lastOther;
    for (const CmapSubtable& subtable : readCmapSubtables(parser)) {
        if (isUnicodeCandidate(subtable))
            (isFullRepertoire(subtable) ? lastFull : lastOther) = subtable;
    }
    const std::optional<CmapSubtable> chosen = lastFull ? lastFull : lastOther;
    if (!chosen)
        return {};

    Parser subtable = parser.subParser(0);
    subtable.skip(chosen->offset);
    std::vector<CharGlyph> pairs;
    switch (chosen->format) {
    case CmapSubtable::Format::format4: pairs = readFormat4(subtable); break;
    case CmapSubtable::Format::format6: pairs = readFormat6(subtable); break;
    case CmapSubtable::Format::format12: pairs = readFormat12(subtable); break;
    default: pairs = readFormat13(subtable); break;
    }
    std::erase_if(pairs, [glyphCount](const CharGlyph& pair) { return pair.glyph == 0 || pair.glyph >= glyphCount; });
    return pairs;
}

GlyphExtractor::GlyphMap GlyphExtractor::glyphMap(const Parser::Buffer& cmapTable, std::uint32_t glyphCount)
{
    GlyphMap map;
    for (const CharGlyph& pair : readCmap(cmapTable, glyphCount))
        map[pair.glyph].push_back(pair);
    return map;
}

std::vector<CharGlyph> GlyphExtractor::readFormat4(Parser& parser)
{
    parser.skip(6); // format, length, language
    const std::uint16_t segCountX2 = parser.readUInt16();
    parser.skip(6); // searchRange, entrySelector, rangeShift
    const int segmentCount = segCountX2 / 2;
    // The last segment is the terminating 0xFFFF one and is never read; a
    // table with fewer than two segments maps nothing.
    if (segmentCount < 2)
        return {};

    // Four parallel arrays, the start codes after a reserved pad word. A
    // cursor placed past the end fails here as its first read would.
    const std::int64_t arrays = parser.location();
    Parser endCodes = parser.subParser(arrays);
    Parser startCodes = parser.subParser(arrays + segCountX2 + 2);
    Parser idDeltas = parser.subParser(arrays + 2 * std::int64_t(segCountX2) + 2);
    Parser idRangeOffsets = parser.subParser(arrays + 3 * std::int64_t(segCountX2) + 2);

    Parser glyphIds = parser.subParser(0);
    MappedCodes mapped;
    std::vector<CharGlyph> pairs;
    for (int segment = 0; segment < segmentCount - 1; ++segment) {
        const std::uint16_t end = endCodes.readUInt16();
        const std::uint16_t start = startCodes.readUInt16();
        const std::uint16_t idDelta = idDeltas.readUInt16();
        const std::int64_t idRangeOffsetPosition = idRangeOffsets.location();
        const std::uint16_t idRangeOffset = idRangeOffsets.readUInt16();
        if (end < start)
            continue;
        mapped.claim(start, end, [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t code = first; code <= last; ++code) {
                if (idRangeOffset == 0) {
                    pairs.push_back({code, (code + idDelta) & 0xFFFF});
                    continue;
                }
                // The glyph index lies idRangeOffset bytes after this
                // segment's own idRangeOffset entry, one u16 per code.
                glyphIds.seek(idRangeOffsetPosition + idRangeOffset + 2 * std::int64_t(code - start));
                const std::uint16_t glyph = glyphIds.readUInt16();
                if (glyph != 0)
                    pairs.push_back({code, (std::uint32_t(glyph) + idDelta) & 0xFFFF});
            }
        });
    }
    return pairs;
}

std::vector<CharGlyph> GlyphExtractor::readFormat6(Parser& parser)
{
    parser.skip(6); // format, length, language
    const std::uint16_t firstCode = parser.readUInt16();
    const std::uint16_t entryCount = parser.readUInt16();
    const std::vector<std::uint16_t> glyphs = parser.readUInt16Array(entryCount);
    std::vector<CharGlyph> pairs;
    for (std::uint32_t i = 0; i < glyphs.size(); ++i) {
        const std::uint32_t code = firstCode + i;
        if (code > 0xFFFF)
            break; // the table claims codes a 16-bit format cannot hold
        pairs.push_back({code, glyphs[i]});
    }
    return pairs;
}

std::vector<CharGlyph> GlyphExtractor::readFormat12(Parser& parser)
{
    return readGroups(parser, false);
}

std::vector<CharGlyph> GlyphExtractor::readFormat13(Parser& parser)
{
    return readGroups(parser, true);
}

} // namespace glyphora
