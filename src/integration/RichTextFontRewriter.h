#pragma once
// Gives every run of a copied piece of rich text one new font, leaving its
// sizes, styles and text as they were: RTF (the font table is written anew,
// every font number the document uses naming the new font) and HTML (every
// font-family declaration of a style attribute and every <font face> names
// the new font). The font name comes from a font file, so it is escaped for
// the format: in RTF "\", "{", "}" and ";" and everything outside ASCII are
// written as escapes; in HTML the name is a quoted CSS string inside an
// escaped attribute.
//
// Input comes from other programs over the clipboard: it is bounded (sizes
// over 1 MiB are refused, RTF nested deeper than 64 groups too)
// and malformed input gives none, never a throw. HTML that names no font at
// all is wrapped in a run of the new font.

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

std::optional<std::string> rewriteRtfFont(std::string_view rtf, std::string_view fontName);
std::optional<std::string> rewriteHtmlFont(std::string_view html, std::string_view fontName);

// The name as text inside an RTF font table entry (without the ";").
std::string rtfFontNameEscaped(std::string_view name);
// The name as a CSS string ("…") escaped for a double- or single-quoted
// HTML attribute.
std::string htmlFontFamilyValue(std::string_view name);

} // namespace glyphora
