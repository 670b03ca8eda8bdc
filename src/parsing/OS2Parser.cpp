#include "parsing/OS2Parser.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"

namespace glyphora {

std::optional<OS2Parser::OS2Values> OS2Parser::parse(std::optional<Parser::Bytes> table, std::string_view postScriptName)
{
    if (!table)
        return std::nullopt;
    try {
        Parser parser(std::move(*table));
        const std::uint16_t version = parser.readUInt16();
        if (version > newestKnownVersion) {
            Support::logger().warning({"OS/2 version not recognized", version, loggableText(postScriptName)});
            return std::nullopt;
        }
        parser.skip(2); // xAvgCharWidth
        parser.skip(2); // usWeightClass
        parser.skip(2); // usWidthClass
        OS2Values values;
        values.fsType = parser.readUInt16();
        parser.skip(20); // subscript, superscript and strikeout metrics
        parser.skip(2);  // sFamilyClass
        values.bFamilyType = parser.readUInt8();
        values.bSerifStyle = parser.readUInt8();
        return values;
    } catch (const Error<Parser::ParserError>&) {
        Support::logger().warning({"Could not parse OS/2 table", loggableText(postScriptName)});
        return std::nullopt;
    }
}

} // namespace glyphora
