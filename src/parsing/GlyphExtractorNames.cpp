// The glyph-name half of GlyphExtractor: 'post' names and the CFF charset.

#include "parsing/GlyphExtractor.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Support.h"
#include "parsing/StandardGlyphNames.h"
#include "parsing/TextDecoder.h"

namespace glyphora {

namespace {

constexpr std::uint32_t postTag = 0x706F7374; // 'post'
constexpr std::uint32_t cffTag = 0x43464620;  // 'CFF '
constexpr std::size_t macintoshNameCount = 258;
constexpr std::int64_t firstCustomSID = 391;
constexpr std::int64_t lastSID = 0xFFFF;

using TopDICTOperator = Parser::TopDICTOperator;

std::string latin1ToUTF8(const Parser::Bytes& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::uint8_t byte : bytes) {
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            text.push_back(static_cast<char>(0xC0 | byte >> 6));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::string utf8OrLatin1(const Parser::Bytes& bytes)
{
    if (TextDecoder::isValidUTF8(bytes))
        return std::string(bytes.begin(), bytes.end());
    return latin1ToUTF8(bytes);
}

// The first operand of an operator, or nothing when the DICT lacks the
// operator or gives it no operand.
std::optional<std::int64_t> firstOperand(const GlyphExtractor::CFFDict& dict, TopDICTOperator op)
{
    const auto found = dict.find(op);
    if (found == dict.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

} // namespace

std::vector<std::string> GlyphExtractor::getGlyphNames(const TableLoader& loadTable, std::string_view postScriptName)
{
    if (!loadTable)
        return {};
    try {
        std::vector<std::string> names = readPostNames(loadTable(postTag));
        if (!names.empty())
            return names;
    } catch (const Error<Parser::ParserError>&) {
        // A broken 'post' table: the CFF charset may still name the glyphs.
    }
    const Parser::Buffer cff = loadTable(cffTag);
    if (!cff)
        return {};
    try {
        return readCFFCharset(cff);
    } catch (const Error<Parser::ParserError>& error) {
        Support::logger().error({"Could not parse CFF", loggableText(postScriptName), error.message()});
        return {};
    }
}

std::vector<std::string> GlyphExtractor::readPostNames(const Parser::Buffer& postTable)
{
    if (!postTable)
        return {};
    Parser parser(postTable);
    const std::uint16_t major = parser.readUInt16();
    const std::uint16_t minor = parser.readUInt16();
    // italicAngle, underlinePosition, underlineThickness, isFixedPitch and
    // the four memory fields: the 32-byte header is read whole first.
    parser.skip(28);

    const std::span<const std::string_view> standard = StandardGlyphNames::macintosh();
    if (major == 1)
        return std::vector<std::string>(standard.begin(), standard.end());
    if (major != 2)
        return {};

    const std::uint16_t numGlyphs = parser.readUInt16();
    if (minor == 0) {
        const std::vector<std::uint16_t> indices = parser.readUInt16Array(numGlyphs);
        std::vector<std::string> customNames;
        while (parser.remaining() > 0) {
            const std::uint8_t length = parser.readUInt8();
            customNames.push_back(parser.readString(length, TextEncoding::utf8));
        }
        return postGlyphNames(indices, customNames);
    }

    // Version 2.5: each glyph's name is the standard name at its own index
    // plus a signed offset.
    std::vector<std::string> names;
    for (std::int64_t glyph = 0; glyph < numGlyphs; ++glyph) {
        const std::int64_t index = glyph + parser.readInt8();
        if (index < 0 || index >= std::int64_t(macintoshNameCount))
            break;
        names.emplace_back(standard[static_cast<std::size_t>(index)]);
    }
    return names;
}

std::vector<std::string> GlyphExtractor::postGlyphNames(const std::vector<std::uint16_t>& indices,
    const std::vector<std::string>& customNames)
{
    const std::span<const std::string_view> standard = StandardGlyphNames::macintosh();
    std::vector<std::string> names;
    names.reserve(indices.size());
    for (std::uint16_t index : indices) {
        if (index < macintoshNameCount) {
            names.emplace_back(standard[index]);
        } else if (index - macintoshNameCount < customNames.size()) {
            names.push_back(customNames[index - macintoshNameCount]);
        } else {
            break; // an index past the stored names: the glyphs from here on stay unnamed
        }
    }
    return names;
}

std::vector<std::string> GlyphExtractor::readCFFCharset(const Parser::Buffer& cffTable)
{
    if (!cffTable)
        return {};
    Parser parser(cffTable);
    const std::uint8_t major = parser.readUInt8();
    const std::uint8_t minor = parser.readUInt8();
    if (major != 1 || minor != 0) {
        Support::logger().debug({"Unsupported CFF format", std::vector<int> {major, minor}});
        return {};
    }
    const std::uint8_t hdrSize = parser.readUInt8();
    parser.readUInt8(); // offSize of the whole table: every INDEX gives its own
    parser.seek(hdrSize);

    for (const Parser::Bytes& name : parser.readIndex()) {
        if (!TextDecoder::isValidUTF8(name))
            raise(Parser::ParserError::couldNotReadString, "CFF font name is not UTF-8");
    }
    std::vector<CFFDict> topDicts;
    for (const Parser::Bytes& dict : parser.readIndex())
        topDicts.push_back(readCFFDict(dict));
    if (topDicts.empty())
        return {}; // no Top DICT: nothing says where the glyphs are
    const CFFDict& topDict = topDicts.front();

    const auto charset = topDict.find(TopDICTOperator::Charset);
    if (charset == topDict.end())
        return StandardGlyphNames::isoAdobeCharset();
    if (charset->second.empty())
        return {}; // a charset operator without its offset names no charset
    const std::int64_t charsetOffset = charset->second.front();
    switch (charsetOffset) {
    case 0: return StandardGlyphNames::isoAdobeCharset();
    case 1: return StandardGlyphNames::expertCharset();
    case 2: return StandardGlyphNames::expertSubsetCharset();
    default: break;
    }

    std::vector<std::string> strings;
    for (const Parser::Bytes& string : parser.readIndex())
        strings.push_back(utf8OrLatin1(string));
    if (topDict.contains(TopDICTOperator::ROS))
        return {}; // CID-keyed: the charset holds CIDs, not names

    const std::optional<std::int64_t> charStrings = firstOperand(topDict, TopDICTOperator::CharStrings);
    if (!charStrings) {
        Support::logger().debug({"No charstring offset found"});
        return {};
    }
    parser.seek(*charStrings);
    const std::uint16_t nGlyphs = parser.readUInt16();

    const std::span<const std::string_view> standard = StandardGlyphNames::cffStrings();
    auto nameOf = [&](std::int64_t sid) -> std::string {
        if (sid < firstCustomSID)
            return std::string(standard[static_cast<std::size_t>(sid)]);
        const std::size_t index = static_cast<std::size_t>(sid - firstCustomSID);
        return index < strings.size() ? strings[index] : std::string();
    };

    std::vector<std::string> names {".notdef"};
    parser.seek(charsetOffset);
    const std::uint8_t format = parser.readUInt8();
    switch (format) {
    case 0:
        for (std::uint16_t sid : parser.readUInt16Array(std::int64_t(nGlyphs) - 1))
            names.push_back(nameOf(sid));
        break;
    case 1:
    case 2:
        while (names.size() < nGlyphs) {
            const std::int64_t first = parser.readUInt16();
            const std::int64_t nLeft = format == 1 ? parser.readUInt8() : parser.readUInt16();
            // A range is taken whole, but never past the last SID there is.
            for (std::int64_t sid = first; sid <= std::min(first + nLeft, lastSID); ++sid)
                names.push_back(nameOf(sid));
        }
        break;
    default:
        Support::logger().debug({"Unsupported charset format", int(format)});
        break;
    }
    return names;
}

GlyphExtractor::CFFDict GlyphExtractor::readCFFDict(const Parser::Bytes& dict)
{
    Parser parser(dict);
    CFFDict entries;
    std::vector<std::int64_t> operands;
    while (parser.remaining() > 0) {
        const std::uint8_t b0 = parser.readUInt8();
        if (b0 <= 21) {
            const std::int64_t code = b0 == 12 ? 12000 + parser.readUInt8() : b0;
            if (const std::optional<TopDICTOperator> op = Parser::topDICTOperator(code))
                entries[*op] = std::move(operands);
            else
                Support::logger().debug({"Unknown CFF operator", code});
            operands.clear();
        } else if (b0 == 28 || b0 == 29 || b0 == 30 || (b0 >= 32 && b0 <= 254)) {
            operands.push_back(parser.readDICTOperand(b0));
        }
        // 22 to 27, 31 and 255 are reserved and skipped.
    }
    return entries;
}

} // namespace glyphora
