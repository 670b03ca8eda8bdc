#pragma once
// A font named independently of where its file lies: its PostScript name and a
// digest, so that the same font is found again in another library, after a
// re-import or from a backup. The JSON form is a stored format (backups):
// {"name": ..., "digest": ...}, keys in that order when written through
// nlohmann::ordered_json; decoding also accepts the array form [name, digest].

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace glyphora {

struct FontDescriptor {
    // Which of the two font digests a digest value is.
    enum class DigestVersion : std::int64_t { v1 = 1, v2 = 2 };
    static std::optional<DigestVersion> digestVersion(std::int64_t rawValue)
    {
        if (rawValue == 1)
            return DigestVersion::v1;
        if (rawValue == 2)
            return DigestVersion::v2;
        return std::nullopt;
    }

    FontDescriptor() = default;
    // With a version-1 digest.
    FontDescriptor(std::string name, std::int64_t digest) : name(std::move(name)), digest(digest) {}
    // With a version-2 digest; stored the same way.
    static FontDescriptor withDigest2(std::string name, std::int64_t digest2) { return {std::move(name), digest2}; }

    std::string name;
    std::int64_t digest = 0;

    bool operator==(const FontDescriptor&) const = default;
};

namespace detail {

// A JSON number as a signed 64-bit integer, or the decoder's error: a float,
// a non-number or an integer outside the signed 64-bit range is refused.
template <typename BasicJson>
std::int64_t int64FromJSON(const BasicJson& json)
{
    if (json.is_number_unsigned()) {
        const auto value = json.template get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw BasicJson::out_of_range::create(406, "number " + std::to_string(value) + " is out of the 64-bit integer range", &json);
        return static_cast<std::int64_t>(value);
    }
    if (!json.is_number_integer())
        throw BasicJson::type_error::create(302, std::string("type must be an integer, but is ") + json.type_name(), &json);
    return json.template get<std::int64_t>();
}

} // namespace detail

template <typename BasicJson>
void to_json(BasicJson& json, const FontDescriptor& font)
{
    json = BasicJson::object();
    json["name"] = font.name;
    json["digest"] = font.digest;
}

// An object needs both keys; the array form is tried only when the value is
// not an object, so an object with a missing or mistyped key fails as such.
template <typename BasicJson>
void from_json(const BasicJson& json, FontDescriptor& font)
{
    if (json.is_object()) {
        font.name = json.at("name").template get<std::string>();
        font.digest = detail::int64FromJSON(json.at("digest"));
        return;
    }
    if (!json.is_array())
        throw BasicJson::type_error::create(302, std::string("a font descriptor must be an object or an array, but is ") + json.type_name(), &json);
    if (json.size() != 2)
        throw BasicJson::type_error::create(302, "a font descriptor array must hold a name and a digest, but holds "
                                                 + std::to_string(json.size()) + " values", &json);
    font.name = json.at(0).template get<std::string>();
    font.digest = detail::int64FromJSON(json.at(1));
}

// A digest version is a bare 1 or 2; any other value is corrupt data.
template <typename BasicJson>
void to_json(BasicJson& json, const FontDescriptor::DigestVersion& version)
{
    json = static_cast<std::int64_t>(version);
}

template <typename BasicJson>
void from_json(const BasicJson& json, FontDescriptor::DigestVersion& version)
{
    const std::int64_t raw = detail::int64FromJSON(json);
    const auto parsed = FontDescriptor::digestVersion(raw);
    if (!parsed)
        throw BasicJson::out_of_range::create(406, "not a digest version: " + std::to_string(raw), &json);
    version = *parsed;
}

} // namespace glyphora

template <>
struct std::hash<glyphora::FontDescriptor> {
    std::size_t operator()(const glyphora::FontDescriptor& font) const noexcept
    {
        std::size_t hash = std::hash<std::string>()(font.name);
        hash ^= std::hash<std::int64_t>()(font.digest) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
        return hash;
    }
};
