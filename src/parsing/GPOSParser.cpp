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

    // A zero offset is a list the table does not have.
    std::vector<OpenType::Feature> features;
    if (featureListOffset != 0) {
        parser.seek(featureListOffset);
        const std::uint16_t featureCount = parser.readUInt16();
        for (std::uint16_t i = 0; i < featureCount; ++i) {
            features.push_back({parser.readString(4, TextEncoding::utf8), {}});
            parser.skip(2); // featureOffset: the lookups are not needed
        }
    }

    GPOS gpos;
    if (scriptListOffset != 0) {
        parser.seek(scriptListOffset);
        gpos.scripts = openType.readScriptList(parser, scriptListOffset, features);
    }
    return gpos;
}

} // namespace glyphora
