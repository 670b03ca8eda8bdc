#include "parsing/GPOSParser.h"

namespace glyphora {

GPOSParser::GPOS GPOSParser::parse(std::optional<Parser::Bytes> table) const
{
    if (!table)
        throw OpenType::ParseFailure::tableNotFound("GPOS");
    Parser parser(std::move(*table));

    const std::uint16_t majorVersion = parser.readUInt16();
    const std::uint16_t minorVersion = parser.readUInt16();
    if (majorVersion != 1 || minorVersion > 1)
        throw OpenType::ParseFailure::unsupportedTableVersion(
            static_cast<std::int16_t>(majorVersion), static_cast<std::int16_t>(minorVersion));
    const std::uint16_t scriptListOffset = parser.readUInt16();
    const std::uint16_t featureListOffset = parser.readUInt16();
    parser.skip(2); // lookupListOffset
    if (minorVersion == 1)
        parser.skip(4); // featureVariationsOffset

    parser.seek(featureListOffset);
    const std::uint16_t featureCount = parser.readUInt16();
    std::vector<OpenType::Feature> features;
    for (std::uint16_t i = 0; i < featureCount; ++i) {
        features.push_back({parser.readString(4, TextEncoding::utf8), {}});
        parser.skip(2); // featureOffset: the lookups are not needed
    }

    parser.seek(scriptListOffset);
    return GPOS {openType.readScriptList(parser, scriptListOffset, features)};
}

} // namespace glyphora
