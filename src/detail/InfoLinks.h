#pragma once
// The links of a value in the facts table, found by our own scanner: web
// addresses with an http or https scheme, bare "www." addresses, "mailto:"
// addresses and plain e-mail addresses. In a value that begins with "/" (a
// file path) a match holding "/" but no "://" is part of the path and is no
// link. The table shows values as escaped HTML with anchors over the links;
// a click opens only what openableUrl() allows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct TextLink {
    // Byte range in the value (UTF-8).
    std::size_t start = 0;
    std::size_t length = 0;
    std::string text;

    bool operator==(const TextLink&) const = default;
};

// Every link of the text, in order.
std::vector<TextLink> detectLinks(std::string_view text);
// The links the table gives the value (the file-path rule applied).
std::vector<TextLink> valueLinks(std::string_view value);
// The address a click on a link opens: http, https and mailto only; a bare
// "www." address gains "https://", a bare e-mail address "mailto:".
std::optional<std::string> openableUrl(std::string_view linkText);
// The text with &, <, >, " and ' escaped (control characters other than
// tabs and line ends dropped).
std::string escapedHtml(std::string_view text);
// The value as HTML: escaped, line breaks as <br>, runs of spaces kept, tabs
// kept (each moves on to the next tab stop), the links as anchors whose
// target is the link's own text.
std::string linkedHtml(std::string_view value, const std::vector<TextLink>& links);

} // namespace glyphora
