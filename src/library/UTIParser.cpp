#include "library/UTIParser.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "parsing/FontType.h"

#include "parsing/TextDecoder.h"

#include <cstdint>
#include <vector>

namespace glyphora {

std::optional<std::string> UTIParser::typeIdentifier(const std::filesystem::path& url)
{
    try {
        return std::string(FontType::detect(url).rawValue());
    } catch (const ErrorBase& error) {
        Support::logger().warning({"Failed getting UTI", error.what()});
        return std::nullopt;
    }
}

std::optional<std::string> UTIParser::decodeDynamicUTI(std::string_view identifier)
{
    static constexpr std::string_view prefix = "dyn.a";
    static constexpr std::string_view alphabet = "abcdefghkmnpqrstuvwxyz0123456789";
    if (identifier.size() < prefix.size())
        return std::nullopt;

    std::uint64_t accumulator = 0;
    int pending = 0;
    std::string bytes;
    for (char character : identifier.substr(prefix.size())) {
        const auto value = alphabet.find(character);
        if (value == std::string_view::npos) {
            Support::logger().warning({"UTI decode: unrecognized encoded character '" + std::string(1, character) + "'"});
            return std::nullopt;
        }
        accumulator = (accumulator << 5) | value;
        pending += 5;
        if (pending >= 8) {
            pending -= 8;
            bytes.push_back(static_cast<char>((accumulator >> pending) & 0xFF));
            accumulator &= (std::uint64_t{1} << pending) - 1;
        }
    }
    if (accumulator != 0) {
        Support::logger().warning({"UTI decode: " + std::to_string(pending) + " leftover bits: " +
                                   std::to_string(accumulator)});
        return std::nullopt;
    }
    // Only valid UTF-8 is text.
    if (!TextDecoder::isValidUTF8({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> UTIParser::tagValue(std::string_view decoded)
{
    const auto start = decoded.find("0=");
    if (start == std::string_view::npos)
        return std::nullopt;
    const auto end = decoded.find(':', start + 2);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(decoded.substr(start + 2, end - start - 2));
}

} // namespace glyphora
