#pragma once
// The coarse format of a face, where fonts are ordered or grouped by format
// (the kind icon of a list row): a WOFF container by version, OpenType by
// outline, PostScript Type 1, plain TrueType or variable.

#include "parsing/FontFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace glyphora {

struct BasicFontFormat {
    struct woff {
        std::int64_t version = 1;  // 1 for WOFF, 2 for WOFF2
        friend bool operator==(const woff&, const woff&) = default;
    };
    struct opentype {
        FontFormat::Outline outline = FontFormat::Outline::TrueType;
        friend bool operator==(const opentype&, const opentype&) = default;
    };
    struct postscript {
        friend bool operator==(const postscript&, const postscript&) = default;
    };
    struct truetype {
        friend bool operator==(const truetype&, const truetype&) = default;
    };
    struct variable {
        friend bool operator==(const variable&, const variable&) = default;
    };

    std::variant<woff, opentype, postscript, truetype, variable> value;

    friend bool operator==(const BasicFontFormat&, const BasicFontFormat&) = default;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::BasicFontFormat> {
    std::size_t operator()(const glyphora::BasicFontFormat& format) const noexcept
    {
        std::size_t payload = 0;
        if (const auto* woff = std::get_if<glyphora::BasicFontFormat::woff>(&format.value))
            payload = std::hash<std::int64_t>{}(woff->version);
        else if (const auto* opentype = std::get_if<glyphora::BasicFontFormat::opentype>(&format.value))
            payload = std::hash<std::string_view>{}(glyphora::FontFormat::rawValue(opentype->outline));
        return format.value.index() * 0x9E3779B97F4A7C15ull ^ payload;
    }
};
