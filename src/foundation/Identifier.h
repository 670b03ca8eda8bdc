#pragma once
// A text code tagged at compile time with the standard it belongs to, so that
// an ISO 15924 script code cannot be passed where an OpenType script tag is
// expected although both are plain strings. Any string is a valid identifier;
// nothing is normalised. In JSON an identifier is its bare string.

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace glyphora {

// The kinds carry no values; they only tell identifiers apart. They live in
// `Common` so that they never clash with the OpenType table readers.
namespace Common {
namespace ISO {
struct Script; // ISO 15924 script codes
struct Lang;   // ISO 639 language codes
struct BCP47;  // BCP 47 language tags
} // namespace ISO

namespace OpenType {
// OpenType script tags; "DFLT" is the default script of a script list.
struct Script {
    static constexpr std::string_view defaultRawValue = "DFLT";
};
// OpenType language-system tags; "DFLT" is the default language system.
struct Lang {
    static constexpr std::string_view defaultRawValue = "DFLT";
};
} // namespace OpenType

namespace Unicode {
struct Script; // Unicode script names
} // namespace Unicode
} // namespace Common

template <typename Kind>
struct Identifier {
    std::string rawValue;

    Identifier() = default;
    // Implicit, so that an identifier can be written as a literal.
    Identifier(std::string raw) : rawValue(std::move(raw)) {}
    Identifier(const char* raw) : rawValue(raw) {}
    Identifier(std::string_view raw) : rawValue(raw) {}

    // The kind's default identifier ("DFLT" for the OpenType kinds).
    static Identifier defaultValue()
        requires requires { Kind::defaultRawValue; }
    {
        return Identifier(std::string(Kind::defaultRawValue));
    }

    bool operator==(const Identifier&) const = default;
    std::strong_ordering operator<=>(const Identifier&) const = default;
};

// JSON: the bare string. Written over any nlohmann JSON type so that this
// header does not need the JSON library's header; a non-string value fails
// with the decoder's type error.
template <typename Kind>
std::ostream& operator<<(std::ostream& out, const Identifier<Kind>& identifier)
{
    return out << identifier.rawValue;
}

template <typename BasicJson, typename Kind>
void to_json(BasicJson& json, const Identifier<Kind>& identifier)
{
    json = identifier.rawValue;
}

template <typename BasicJson, typename Kind>
void from_json(const BasicJson& json, Identifier<Kind>& identifier)
{
    identifier.rawValue = json.template get<std::string>();
}

} // namespace glyphora

template <typename Kind>
struct std::hash<glyphora::Identifier<Kind>> {
    std::size_t operator()(const glyphora::Identifier<Kind>& identifier) const noexcept
    {
        return std::hash<std::string>()(identifier.rawValue);
    }
};
