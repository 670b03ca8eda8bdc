#pragma once
// A one-page PDF of filled paths: the page's media box is the given box, the
// drawing is PDF content-stream text. Numbers never follow the locale.

#include <cstdint>
#include <string>
#include <vector>

namespace glyphora {

struct PdfBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The PDF file of one page whose media box is `mediaBox` and whose content
// stream is `content` (PDF operators, e.g. "0 0 m 10 0 l h f").
std::vector<std::uint8_t> onePagePdf(const PdfBox& mediaBox, const std::string& content);

} // namespace glyphora
