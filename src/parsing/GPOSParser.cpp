#include "parsing/GPOSParser.h"

namespace glyphora {

GPOSParser::GPOS GPOSParser::parse(std::optional<Parser::Bytes> table) const
{
    if (!table)
        throw OpenType::ParseFailure::tableNotFound("GPOS");
    Parser parser(std::move(*table));

    const OpenType::LayoutHeader header = OpenType::readLayoutHeader(parser);
    const std::uint16_t scriptListOffset = header.scriptListOffset;
    const std::uint16_t featureListOffset = header.featureListOffset;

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
