#include "fileops/PreviewExporter.h"

#include "fileops/MachineNumbers.h"
#include "fileops/PdfWriter.h"
#include "parsing/DataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace glyphora {

namespace {

using MachineNumbers::sixDecimals;

int colourByte(double component)
{
    return std::clamp(static_cast<int>(std::floor(std::clamp(component, 0.0, 1.0) * 255)), 0, 255);
}

// The point's text in the SVG path: y flipped.
std::string svgPoint(const GlyphPath::Point& point) { return sixDecimals(point.x) + " " + sixDecimals(0.0 - point.y); }

// A font's name goes into an XML comment: a crafted name must neither end
// the comment ("-->" would let markup follow) nor break its lines.
std::string commentSafe(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at))
        text.replace(at, 2, "- -");
    return text;
}

} // namespace

std::vector<PreviewExporter::ExportType> PreviewExporter::exportTypes(bool alternateHeld)
{
    if (alternateHeld)
        return {ExportType::rtf};
    return {ExportType::pdf, ExportType::svgPromise};
}

std::string PreviewExporter::rtf(const FontFace& face, std::string_view text, RtfAttributes attributes,
                                 const DisplayTheme& theme)
{
    attributes.fontName = face.postScriptName();
    attributes.color.reset();
    if (theme.foreground)
        attributes.color = RtfColor{theme.foreground->red, theme.foreground->green, theme.foreground->blue};
    return writeRtf(text, attributes);
}

std::string PreviewExporter::characterRTF(const FontFace& face, const std::string& text, double pointSize,
                                          const DisplayTheme& theme)
{
    RtfAttributes attributes;
    attributes.fontSize = pointSize;
    return rtf(face, text, std::move(attributes), theme);
}

std::optional<std::vector<std::uint8_t>> PreviewExporter::glyphPDF(const FontFace& face, unsigned glyph,
                                                                   double pointSize, const DisplayTheme& theme)
{
    const std::optional<GlyphPath> path = glyphOutline(face, glyph);
    if (!path || face.unitsPerEm() == 0)
        return std::nullopt;
    using MachineNumbers::compact;
    const double scale = pointSize / face.unitsPerEm();
    const auto point = [&](const GlyphPath::Point& p) { return compact(p.x * scale) + " " + compact(p.y * scale); };

    const SRGBColor fill = theme.foreground.value_or(SRGBColor{0, 0, 0, 1});
    std::string content = compact(fill.red) + " " + compact(fill.green) + " " + compact(fill.blue) + " rg\n";
    GlyphPath::Point current;
    for (const auto& element : path->elements) {
        const auto& p = element.points;
        switch (element.kind) {
        case GlyphPath::Kind::move:
            content += point(p[0]) + " m\n";
            current = p[0];
            break;
        case GlyphPath::Kind::line:
            content += point(p[0]) + " l\n";
            current = p[0];
            break;
        case GlyphPath::Kind::quadratic: {
            // PDF has cubic curves only: the same curve with its controls raised.
            const GlyphPath::Point c1{current.x + 2.0 / 3 * (p[0].x - current.x),
                                      current.y + 2.0 / 3 * (p[0].y - current.y)};
            const GlyphPath::Point c2{p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y)};
            content += point(c1) + " " + point(c2) + " " + point(p[1]) + " c\n";
            current = p[1];
            break;
        }
        case GlyphPath::Kind::cubic:
            content += point(p[0]) + " " + point(p[1]) + " " + point(p[2]) + " c\n";
            current = p[2];
            break;
        case GlyphPath::Kind::close: content += "h\n"; break;
        }
    }
    // Non-zero winding.
    content += "f";
    const auto& box = path->bounds;
    return onePagePdf({box.xMin * scale, box.yMin * scale, (box.xMax - box.xMin) * scale, (box.yMax - box.yMin) * scale},
                      content);
}

std::optional<std::string> PreviewExporter::svg(const FontFace& face, char32_t character, unsigned glyph,
                                                double pointSize, const DisplayTheme& theme)
{
    const std::optional<GlyphPath> path = glyphOutline(face, glyph);
    if (!path || face.unitsPerEm() == 0)
        return std::nullopt;
    SvgInput input;
    input.postScriptName = face.postScriptName();
    input.characterLabel = characterLabel(character);
    input.glyph = glyph;
    input.unitsPerEm = face.unitsPerEm();
    input.pointSize = pointSize;
    input.fill = theme.foreground;
    return svgText(*path, input);
}

std::string PreviewExporter::svgText(const GlyphPath& path, const SvgInput& input)
{
    std::string data;
    for (const auto& element : path.elements) {
        const auto& p = element.points;
        switch (element.kind) {
        case GlyphPath::Kind::move: data += "M" + svgPoint(p[0]); break;
        case GlyphPath::Kind::line: data += "L" + svgPoint(p[0]); break;
        case GlyphPath::Kind::quadratic: data += "Q" + svgPoint(p[0]) + " " + svgPoint(p[1]); break;
        case GlyphPath::Kind::cubic:
            data += "C" + svgPoint(p[0]) + " " + svgPoint(p[1]) + " " + svgPoint(p[2]);
            break;
        case GlyphPath::Kind::close: data += "Z"; break;
        }
    }
    std::string fill;
    if (input.fill)
        fill = "fill=\"rgb(" + std::to_string(colourByte(input.fill->red)) + "," +
               std::to_string(colourByte(input.fill->green)) + "," + std::to_string(colourByte(input.fill->blue)) +
               ")\"";

    // The box of the flipped path.
    const double x = path.bounds.xMin;
    const double y = 0.0 - path.bounds.yMax;
    const double width = double(path.bounds.xMax) - path.bounds.xMin;
    const double height = double(path.bounds.yMax) - path.bounds.yMin;
    const double units = input.unitsPerEm > 0 ? input.unitsPerEm : 1;
    using MachineNumbers::shortest;

    std::string text = "<svg width=\"" + shortest(input.pointSize * width / units) + "\" height=\"" +
                       shortest(input.pointSize * height / units) +
                       "\" viewBox=\"" + shortest(x) + " " + shortest(y) + " " + shortest(width) + " " +
                       shortest(height) + "\" xmlns=\"http://www.w3.org/2000/svg\">\n";
    text += "  <!--\n";
    text += "    Font: " + commentSafe(input.postScriptName) + "\n";
    text += "    Character: " + commentSafe(input.characterLabel) + "\n";
    text += "    Glyph: " + std::to_string(input.glyph) + "\n";
    text += std::string("    Exported with: ") + productAddress + "\n";
    text += "  -->\n";
    text += "  <path d=\"" + data + "\" " + fill + "></path>\n";
    text += "</svg>";
    return text;
}

std::string PreviewExporter::characterLabel(char32_t character)
{
    if (character == 0)
        return "-";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    const auto name = DataReader::characterName(character, DataReader::sharedCharNames());
    return std::string(code) + " " + name.value_or("");
}

} // namespace glyphora
