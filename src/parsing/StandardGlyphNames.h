#pragma once
// The fixed name tables that glyph naming falls back on: the 258 standard
// Macintosh glyph names that 'post' versions 1, 2 and 2.5 index, the 391
// standard strings of CFF (SIDs 0 to 390), and the three predefined CFF
// charsets built from them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class StandardGlyphNames {
public:
    // Index 0 ".notdef" ... 257 "dcroat".
    static std::span<const std::string_view> macintosh() noexcept;
    // SID 0 ".notdef" ... 390 "Semibold".
    static std::span<const std::string_view> cffStrings() noexcept;

    // The predefined charsets, glyph names in glyph order from ".notdef":
    // ISOAdobe (229 names), Expert (166) and Expert Subset (87). Built on
    // first use and shared afterwards.
    static const std::vector<std::string>& isoAdobeCharset();
    static const std::vector<std::string>& expertCharset();
    static const std::vector<std::string>& expertSubsetCharset();
};

} // namespace glyphora
