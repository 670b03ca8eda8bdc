#pragma once
// The kind of a font file, named by the type identifier under which the
// import candidates and the data migration carry it. The identifiers are the
// stored names and must not change.
//
// A file's kind comes from its extension where the extension names one, and
// otherwise from the first bytes of the file (and, for a suitcase, its
// resource map). A readable file of no known kind is plain data, as for a
// file manager: whether it really holds a font is the importer's decision.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace glyphora {

class FontType {
public:
    enum class Case : std::uint8_t {
        otf,
        ttf,
        woff,
        woff2,
        dfont,
        ttc,
        otc,
        suit,
        lwfn,
        pfb,
        pfa,
        baseFont,
        baseTruetype,
        basePostscript,
        text,
        data,
    };
    using enum Case;

    enum class DetectError {
        unreadable,  // the file cannot be read (missing, a folder, no permission)
    };

    constexpr FontType(Case value) noexcept : value_(value) {}

    constexpr Case value() const noexcept { return value_; }

    // "public.opentype-font", "org.w3c.woff2", ...
    std::string_view rawValue() const noexcept;
    // The case whose identifier is exactly `identifier` (case-sensitive, whole text).
    static std::optional<FontType> fromRawValue(std::string_view identifier) noexcept;
    // The 16 cases in declaration order.
    static std::span<const FontType> allCases() noexcept;

    // The kind an extension names ("otf", ".TTF"), compared without regard
    // to ASCII case; none for an extension that names no font kind.
    static std::optional<FontType> fromExtension(std::string_view extension) noexcept;

    // The kind that the file's content shows, from its signature; none when
    // no known signature is found. Throws Error<DetectError>.
    static std::optional<FontType> fromContent(const std::filesystem::path& path);

    // The kind of a file: by extension, else by content, else `data`.
    // A file whose extension names a kind is not opened. Throws
    // Error<DetectError> when the content has to be read and cannot be.
    static FontType detect(const std::filesystem::path& path);

    friend constexpr bool operator==(FontType, FontType) noexcept = default;

private:
    Case value_;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::FontType> {
    std::size_t operator()(glyphora::FontType type) const noexcept
    {
        return std::hash<std::string_view>{}(type.rawValue());
    }
};
