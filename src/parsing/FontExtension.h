#pragma once
// The file-name extensions recognised on font files. A file's extension,
// lower-cased, becomes one of these; it is recorded in a face's facts (the
// WOFF and WOFF2 format labels come from it) and names the file's kind for
// the seven kinds an extension decides by itself. The raw values are stored
// and must not change.

#include "parsing/FontType.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace glyphora {

class FontExtension {
public:
    enum class Case : std::uint8_t {
        otf, ttf, ttc, otc, dfont, woff, woff2, pfb, pfm, pfa, afm,
        ofm, sfnt, ffil, tfil, suit, bmap, scr, t1, tt, mrf, none,
    };
    using enum Case;

    constexpr FontExtension(Case value) noexcept : value_(value) {}
    constexpr Case value() const noexcept { return value_; }

    // The case name; the empty text for `none`.
    std::string_view rawValue() const noexcept;
    // Exact and case-sensitive: callers lower-case the extension first, so
    // "OTF" gives nothing here. The empty text gives `none`.
    static std::optional<FontExtension> fromRawValue(std::string_view text) noexcept;
    // The extension of a file name, lower-cased (ASCII), as a case; `none`
    // for a name without an extension, nothing for an unknown extension.
    static std::optional<FontExtension> fromPath(const std::filesystem::path& path);
    // The 22 cases in declaration order.
    static std::span<const FontExtension> allCases() noexcept;

    // The file kind the extension names by itself: otf, ttf, ttc, otc,
    // dfont, woff and woff2; none for the others.
    std::optional<FontType> fontType() const noexcept;

    friend constexpr bool operator==(FontExtension, FontExtension) noexcept = default;

private:
    Case value_;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::FontExtension> {
    std::size_t operator()(glyphora::FontExtension extension) const noexcept
    {
        return std::hash<std::string_view>{}(extension.rawValue());
    }
};
