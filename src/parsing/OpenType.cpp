#include "parsing/OpenType.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

namespace {

using Feature = OpenType::Feature;
using LangSys = OpenType::Script::LangSys;

constexpr std::uint16_t noRequiredFeature = 0xFFFF;

// Glyph ids are 16-bit, so no valid coverage or class definition lists more
// than 65,536 glyphs. Overlapping ranges could otherwise make a table of a few
// hundred bytes expand into billions of glyphs.
constexpr std::size_t maximumGlyphs = 65536;

// Language systems hold copies of their features, and any number of script
// and language-system records may point at one table: a script list of a few
// kilobytes could ask for terabytes of copies. The largest real lists resolve
// to a few megabytes at most.
constexpr std::int64_t maximumScriptListBytes = std::int64_t(64) << 20;

// A list of coverages may name one large coverage many times over.
constexpr std::size_t maximumGlyphsPerCoverageList = std::size_t(1) << 20;

void charge(std::int64_t& bytesLeft, std::int64_t bytes)
{
    bytesLeft -= bytes;
    if (bytesLeft < 0)
        raise(Parser::ParserError::outOfBounds, "the script list resolves to more records than any font holds");
}

std::int64_t copySize(const Feature& feature)
{
    return static_cast<std::int64_t>(sizeof(Feature) + feature.tag.size()
        + feature.lookupIndices.size() * sizeof(std::int64_t));
}

LangSys readLangSysWithin(Parser& parser, OpenType::LangSysTag tag, const std::vector<Feature>& features,
    std::int64_t& bytesLeft)
{
    charge(bytesLeft, sizeof(LangSys));
    parser.skip(2); // lookupOrderOffset, reserved
    const std::uint16_t requiredIndex = parser.readUInt16();
    const std::uint16_t featureIndexCount = parser.readUInt16();
    const std::vector<std::uint16_t> indices = parser.readUInt16Array(featureIndexCount);

    LangSys langSys {std::move(tag), std::nullopt, {}};
    for (const std::uint16_t index : indices) {
        // An index past the feature list names no feature; the others of the
        // language system still count.
        if (index >= features.size())
            continue;
        charge(bytesLeft, copySize(features[index]));
        langSys.features.push_back(features[index]);
    }
    if (requiredIndex != noRequiredFeature && requiredIndex < features.size()) {
        charge(bytesLeft, copySize(features[requiredIndex]));
        langSys.required = features[requiredIndex];
    }
    return langSys;
}

// Whether the range first...last lists glyphs to take: not when it runs
// backwards, nor when it would take the table past what any font can have.
// Counts the glyphs taken in `total`.
bool takeRange(std::size_t& total, std::uint16_t first, std::uint16_t last)
{
    if (last < first)
        return false;
    const std::size_t length = std::size_t(last) - first + 1;
    if (total + length > maximumGlyphs)
        return false;
    total += length;
    return true;
}

void appendRange(std::vector<std::uint16_t>& glyphs, std::uint16_t first, std::uint16_t last)
{
    for (std::uint32_t glyph = first; glyph <= last; ++glyph)
        glyphs.push_back(static_cast<std::uint16_t>(glyph));
}

} // namespace

OpenType::ParseFailure OpenType::ParseFailure::unsupportedTableVersion(std::int16_t majorVersion, std::int16_t minorVersion)
{
    ParseFailure failure(ParseError::unsupportedTableVersion,
        "unsupported table version " + std::to_string(majorVersion) + "." + std::to_string(minorVersion));
    failure.majorVersion = majorVersion;
    failure.minorVersion = minorVersion;
    return failure;
}

OpenType::ParseFailure OpenType::ParseFailure::unknownLookupType(std::uint16_t lookupType)
{
    ParseFailure failure(ParseError::unknownLookupType, "unknown lookup type " + std::to_string(lookupType));
    failure.lookupType = lookupType;
    return failure;
}

OpenType::ParseFailure OpenType::ParseFailure::tableNotFound(std::string_view tableTag)
{
    return ParseFailure(ParseError::tableNotFound, "the font has no '" + std::string(tableTag) + "' table");
}

OpenType::LayoutHeader OpenType::readLayoutHeader(Parser& parser)
{
    const std::uint16_t majorVersion = parser.readUInt16();
    const std::uint16_t minorVersion = parser.readUInt16();
    if (majorVersion != 1 || minorVersion > 1)
        throw ParseFailure::unsupportedTableVersion(static_cast<std::int16_t>(majorVersion),
                                                    static_cast<std::int16_t>(minorVersion));
    LayoutHeader header;
    header.scriptListOffset = parser.readUInt16();
    header.featureListOffset = parser.readUInt16();
    header.lookupListOffset = parser.readUInt16();
    if (minorVersion == 1)
        parser.skip(4); // featureVariationsOffset: variations are not inspected
    return header;
}

std::vector<OpenType::Script> OpenType::readScriptList(Parser& parser, std::int64_t offset, const std::vector<Feature>& features)
{
    const std::uint16_t scriptCount = parser.readUInt16();
    std::vector<Script> scripts;
    std::int64_t bytesLeft = maximumScriptListBytes;
    for (std::uint16_t i = 0; i < scriptCount; ++i) {
        Script script {parser.readString(4, TextEncoding::utf8), std::nullopt, {}};
        charge(bytesLeft, sizeof(Script));
        const std::int64_t scriptStart = offset + parser.readUInt16();

        Parser table = parser.subParser(scriptStart);
        const std::uint16_t defaultLangSysOffset = table.readUInt16();
        if (defaultLangSysOffset != 0) {
            Parser langSys = table.subParser(scriptStart + defaultLangSysOffset);
            script.defaultLangSys = readLangSysWithin(langSys, "DFLT", features, bytesLeft);
        }
        const std::uint16_t langSysCount = table.readUInt16();
        for (std::uint16_t j = 0; j < langSysCount; ++j) {
            LangSysTag tag = table.readString(4, TextEncoding::utf8);
            Parser langSys = table.subParser(scriptStart + table.readUInt16());
            script.others.push_back(readLangSysWithin(langSys, std::move(tag), features, bytesLeft));
        }
        scripts.push_back(std::move(script));
    }
    return scripts;
}

OpenType::Script::LangSys OpenType::readLangSys(Parser& parser, LangSysTag tag, const std::vector<Feature>& features)
{
    std::int64_t bytesLeft = maximumScriptListBytes;
    return readLangSysWithin(parser, std::move(tag), features, bytesLeft);
}

OpenType::Coverage OpenType::readCoverage(Parser& parser)
{
    const std::uint16_t format = parser.readUInt16();
    if (format == 1)
        return parser.readUInt16Array(parser.readUInt16());
    if (format == 2) {
        const std::uint16_t rangeCount = parser.readUInt16();
        // RangeRecords {startGlyphID, endGlyphID, startCoverageIndex}. The
        // coverage index is the position in the result: for the ranges in
        // glyph order that valid tables have, the two agree.
        const std::vector<std::uint16_t> records = parser.readUInt16Array(std::int64_t(rangeCount) * 3);
        Coverage glyphs;
        std::size_t total = 0;
        for (std::size_t i = 0; i < records.size(); i += 3) {
            if (takeRange(total, records[i], records[i + 1]))
                appendRange(glyphs, records[i], records[i + 1]);
        }
        return glyphs;
    }
    // Other formats do not exist; the subtable that owns one covers nothing.
    Support::logger().warning({"Unsupported coverage table", format});
    return {};
}

OpenType::ClassDef OpenType::readClassDef(Parser& parser)
{
    ClassDef classes;
    const std::uint16_t format = parser.readUInt16();
    if (format == 1) {
        const std::uint16_t startGlyph = parser.readUInt16();
        const std::uint16_t glyphCount = parser.readUInt16();
        const std::vector<std::uint16_t> values = parser.readUInt16Array(glyphCount);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::size_t glyph = startGlyph + i;
            if (glyph > 0xFFFF)
                break; // the rest would name glyphs no font can have
            classes[values[i]].push_back(static_cast<std::uint16_t>(glyph));
        }
    } else if (format == 2) {
        const std::uint16_t rangeCount = parser.readUInt16();
        // ClassRangeRecords {startGlyphID, endGlyphID, class}.
        const std::vector<std::uint16_t> records = parser.readUInt16Array(std::int64_t(rangeCount) * 3);
        std::size_t total = 0;
        for (std::size_t i = 0; i < records.size(); i += 3) {
            if (takeRange(total, records[i], records[i + 1]))
                appendRange(classes[records[i + 2]], records[i], records[i + 1]);
        }
    } else {
        Support::logger().warning({"Unsupported class def table", format});
    }
    return classes;
}

std::vector<OpenType::Coverage> OpenType::readCoverages(Parser& parser, std::int64_t base, std::optional<std::uint16_t> count)
{
    std::size_t total = 0;
    return parser.readOffsetArray(base, 2, count, [&](Parser& coverage, std::int64_t) {
        Coverage glyphs = readCoverage(coverage);
        total += glyphs.size();
        if (total > maximumGlyphsPerCoverageList)
            raise(Parser::ParserError::outOfBounds, "the coverage list names more glyphs than any font holds");
        return glyphs;
    });
}

void OpenType::refuseTooManySubtables()
{
    raise(Parser::ParserError::outOfBounds, "the lookup list names more subtables than any font holds");
}

} // namespace glyphora
