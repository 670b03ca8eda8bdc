#include "preview/TextLayoutExporter.h"

#include <charconv>
#include <cmath>

namespace glyphora {

std::string formatLayoutNumber(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool scientific = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                scientific ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (!scientific && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

std::string TextLayoutExporter::exportLayout(const TextLayout& layout) const
{
    std::string text;
    for (size_t i = 0; i < layout.blocks.size(); ++i) {
        if (i)
            text += '\n';
        text += exportBlock(layout.blocks[i]);
    }
    return text;
}

std::string TextLayoutExporter::exportBlock(const TextBlock& block) const
{
    const TextBlock& d = TextBlock::defaultBlock();
    std::string attributes = "size: " + formatLayoutNumber(block.size);
    auto add = [&](const char* key, const std::string& value) {
        attributes += '\n';
        attributes += key;
        attributes += ": ";
        attributes += value;
    };
    if (block.lineHeight != d.lineHeight)
        add("lineHeight", formatLayoutNumber(block.lineHeight));
    if (block.tracking != d.tracking)
        add("tracking", formatLayoutNumber(block.tracking));
    if (block.paragraphSpacing != d.paragraphSpacing)
        add("paragraphSpacing", formatLayoutNumber(block.paragraphSpacing));
    if (block.firstLineIndent != d.firstLineIndent)
        add("firstLineIndent", formatLayoutNumber(block.firstLineIndent));
    if (block.columns != d.columns)
        add("columns", std::to_string(block.columns));
    if (block.align != d.align)
        add("align", std::string(rawValue(block.align)));
    if (block.lineBreak != d.lineBreak)
        add("lineBreak", std::string(rawValue(block.lineBreak)));

    // Escape content lines the reader would take for separators ("---", also
    // with a CR before the line feed). A "---" on the last line gains a line
    // feed, as the separator line it stands for has one.
    std::string content;
    content.reserve(block.content.size() + 8);
    size_t start = 0;
    while (start <= block.content.size()) {
        size_t end = block.content.find('\n', start);
        const bool last = end == std::string::npos;
        std::string_view line(block.content.data() + start, (last ? block.content.size() : end) - start);
        if (line == "---" || line == "---\r") {
            content += ' ';
            content += blockSeparator;
            content += line.substr(3);
            content += '\n';
        } else {
            content += line;
            if (!last)
                content += '\n';
        }
        if (last)
            break;
        start = end + 1;
    }
    return blockSeparator + '\n' + attributes + '\n' + blockSeparator + '\n' + content;
}

} // namespace glyphora
