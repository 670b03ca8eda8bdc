// The table as a whole and the readers of the simple lookup types: single,
// multiple, alternate, ligature and extension.

#include "parsing/GSUBParser.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <algorithm>

namespace glyphora {

namespace {

using Substitution = GSUB::Substitution;
using Input = Substitution::Input;
using Output = Substitution::Output;

} // namespace

void GSUBParser::Allowance::take(std::int64_t bytes)
{
    bytesLeft_ -= bytes;
    if (bytesLeft_ < 0)
        raise(Parser::ParserError::outOfBounds, "the substitution table makes more than any font holds");
}

GSUB GSUBParser::parse(std::optional<Parser::Bytes> table) const
{
    if (!table)
        throw OpenType::ParseFailure::tableNotFound("GSUB");
    Parser parser(std::move(*table));

    const auto [scriptListOffset, featureListOffset, lookupListOffset] = OpenType::readLayoutHeader(parser);

    // A zero offset is a list the table does not have.
    Allowance allowance;
    GSUB gsub;
    if (lookupListOffset != 0) {
        parser.seek(lookupListOffset);
        gsub.lookupList = openType.readLookupList(
            parser, lookupListOffset, [](std::uint16_t rawValue) { return GSUB::lookupType(rawValue); },
            [&](GSUB::LookupType type, Parser& subtable, std::int64_t start) {
                return readSubtable(type, subtable, start, allowance);
            });
    }

    std::vector<OpenType::Feature> features;
    if (featureListOffset != 0) {
        parser.seek(featureListOffset);
        const std::uint16_t featureCount = parser.readUInt16();
        for (std::uint16_t i = 0; i < featureCount; ++i) {
            std::string tag = parser.readString(4, TextEncoding::utf8);
            Parser feature = parser.subParser(featureListOffset + parser.readUInt16());
            feature.skip(2); // featureParamsOffset: parameters are not inspected
            const std::vector<std::uint16_t> indices = feature.readUInt16Array(feature.readUInt16());
            // Every record may name the one longest feature table.
            allowance.take(
                static_cast<std::int64_t>(sizeof(OpenType::Feature) + indices.size() * sizeof(std::int64_t)));
            features.push_back({std::move(tag), std::vector<std::int64_t>(indices.begin(), indices.end())});
        }
    }

    if (scriptListOffset != 0) {
        parser.seek(scriptListOffset);
        gsub.scripts = openType.readScriptList(parser, scriptListOffset, features);
    }
    return gsub;
}

GSUBParser::Substitutions GSUBParser::readSubtable(GSUB::LookupType type, Parser& parser, std::int64_t start,
    Allowance& allowance)
{
    switch (type) {
    case GSUB::LookupType::single: return readSingle(parser, start, allowance);
    case GSUB::LookupType::multiple: return readMultipleOrAlternate(parser, start, false, allowance);
    case GSUB::LookupType::alternate: return readMultipleOrAlternate(parser, start, true, allowance);
    case GSUB::LookupType::ligature: return readLigature(parser, start, allowance);
    case GSUB::LookupType::context: return readContextual(parser, start, allowance);
    case GSUB::LookupType::chainingContext: return readChainedContextual(parser, start, allowance);
    case GSUB::LookupType::extensionSubstitution: return readExtension(parser, start, allowance);
    case GSUB::LookupType::reverseChainingContextSingle: return readReverseChaining(parser, start, allowance);
    }
    return {};
}

GSUBParser::Substitutions GSUBParser::readSingle(Parser& parser, std::int64_t start, Allowance& allowance)
{
    const std::uint16_t format = parser.readUInt16();
    if (format != 1 && format != 2) {
        Support::logger().warning({"Unsupported substformat single", format});
        return {};
    }
    const OpenType::Coverage coverage = coverageAt(parser, start + parser.readUInt16(), allowance);
    Substitutions substitutions;
    if (format == 1) {
        const std::uint16_t delta = parser.readUInt16();
        for (const GSUB::GlyphID glyph : coverage) {
            // Modulo 65536: a delta of 0xFFFF steps one glyph back.
            Substitution substitution {{glyph}, Input::single(glyph), Output::single(static_cast<GSUB::GlyphID>(glyph + delta))};
            allowance.take(substitution);
            substitutions.push_back(std::move(substitution));
        }
        return substitutions;
    }
    // One substitute per covered glyph, whatever glyphCount says.
    parser.skip(2); // glyphCount
    const std::vector<std::uint16_t> substitutes = parser.readUInt16Array(static_cast<std::int64_t>(coverage.size()));
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        Substitution substitution {{coverage[i]}, Input::single(coverage[i]), Output::single(substitutes[i])};
        allowance.take(substitution);
        substitutions.push_back(std::move(substitution));
    }
    return substitutions;
}

GSUBParser::Substitutions GSUBParser::readMultipleOrAlternate(Parser& parser, std::int64_t start, bool alternate,
    Allowance& allowance)
{
    const std::uint16_t format = parser.readUInt16();
    if (format != 1) {
        Support::logger().warning({"Unsupported substformat multi", format});
        return {};
    }
    const OpenType::Coverage coverage = coverageAt(parser, start + parser.readUInt16(), allowance);
    const std::vector<std::uint16_t> offsets = parser.readUInt16Array(parser.readUInt16());
    // Lists beyond the covered glyphs belong to no glyph; they are not read.
    const std::size_t count = std::min(offsets.size(), coverage.size());
    Substitutions substitutions;
    for (std::size_t i = 0; i < count; ++i) {
        Parser list = parser.subParser(start + offsets[i]);
        GSUB::Glyphs glyphs = list.readUInt16Array(list.readUInt16());
        Substitution substitution {{coverage[i]}, Input::single(coverage[i]),
            alternate ? Output::any(std::move(glyphs)) : Output::sequence(std::move(glyphs))};
        allowance.take(substitution);
        substitutions.push_back(std::move(substitution));
    }
    return substitutions;
}

GSUBParser::Substitutions GSUBParser::readLigature(Parser& parser, std::int64_t start, Allowance& allowance)
{
    const std::uint16_t format = parser.readUInt16();
    if (format != 1) {
        Support::logger().warning({"Unsupported substformat ligature", format});
        return {};
    }
    const OpenType::Coverage coverage = coverageAt(parser, start + parser.readUInt16(), allowance);
    if (coverage.empty()) {
        Support::logger().warning({"Unexpected empty coverage"});
        return {};
    }
    const std::vector<std::uint16_t> setOffsets = parser.readUInt16Array(parser.readUInt16());
    const std::size_t setCount = std::min(setOffsets.size(), coverage.size());
    Substitutions substitutions;
    for (std::size_t i = 0; i < setCount; ++i) {
        const GSUB::GlyphID first = coverage[i];
        const std::int64_t setStart = start + setOffsets[i];
        Parser set = parser.subParser(setStart);
        for (const std::uint16_t offset : set.readUInt16Array(set.readUInt16())) {
            Parser ligature = set.subParser(setStart + offset);
            const std::uint16_t ligatureGlyph = ligature.readUInt16();
            const std::uint16_t componentCount = ligature.readUInt16();
            GSUB::Glyphs input {first};
            if (componentCount > 1) {
                const std::vector<std::uint16_t> components = ligature.readUInt16Array(componentCount - 1);
                input.insert(input.end(), components.begin(), components.end());
            }
            Substitution substitution {{first}, Input::sequence({}, std::move(input), {}), Output::single(ligatureGlyph)};
            allowance.take(substitution);
            substitutions.push_back(std::move(substitution));
        }
    }
    return substitutions;
}

GSUBParser::Substitutions GSUBParser::readExtension(Parser& parser, std::int64_t start, Allowance& allowance)
{
    const std::uint16_t format = parser.readUInt16();
    if (format != 1) {
        Support::logger().warning({"Unsupported substformat extension", format});
        return {};
    }
    const std::uint16_t rawType = parser.readUInt16();
    const std::optional<GSUB::LookupType> type = GSUB::lookupType(rawType);
    if (!type) {
        Support::logger().warning({"Unknown GSUB lookup type for extension", rawType});
        return {};
    }
    // An extension may not wrap another: one that did could point at itself
    // and never end.
    if (*type == GSUB::LookupType::extensionSubstitution) {
        Support::logger().warning({"Extension subtable wraps another extension", rawType});
        return {};
    }
    const std::int64_t wrappedStart = start + parser.readUInt32();
    Parser wrapped = parser.subParser(wrappedStart);
    return readSubtable(*type, wrapped, wrappedStart, allowance);
}

OpenType::Coverage GSUBParser::coverageAt(const Parser& parser, std::int64_t position, Allowance& allowance)
{
    Parser table = parser.subParser(position);
    OpenType::Coverage coverage = OpenType::readCoverage(table);
    allowance.take(static_cast<std::int64_t>(coverage.size() * sizeof(GSUB::GlyphID)));
    return coverage;
}

OpenType::ClassDef GSUBParser::classDefAt(const Parser& parser, std::int64_t start, std::uint16_t offset,
    Allowance& allowance)
{
    // At offset 0 the subtable's own header would be read as class ranges.
    if (offset == 0)
        return {};
    Parser table = parser.subParser(start + offset);
    OpenType::ClassDef classes = OpenType::readClassDef(table);
    for (const auto& [value, glyphs] : classes)
        allowance.take(static_cast<std::int64_t>(sizeof(value) + glyphs.size() * sizeof(GSUB::GlyphID)));
    return classes;
}

std::vector<OpenType::Coverage> GSUBParser::coverageList(Parser& parser, std::int64_t start,
    std::optional<std::uint16_t> count, Allowance& allowance)
{
    std::vector<OpenType::Coverage> coverages = OpenType::readCoverages(parser, start, count);
    for (const OpenType::Coverage& coverage : coverages)
        allowance.take(static_cast<std::int64_t>(sizeof(coverage) + coverage.size() * sizeof(GSUB::GlyphID)));
    return coverages;
}

GSUB::Records GSUBParser::readRecords(Parser& parser, std::uint16_t count)
{
    const std::vector<std::uint16_t> values = parser.readUInt16Array(std::int64_t(count) * 2);
    GSUB::Records records;
    records.reserve(count);
    for (std::size_t i = 0; i < values.size(); i += 2)
        records.push_back({values[i], values[i + 1]});
    return records;
}

} // namespace glyphora
