#include "preview/qt/CharacterExporter.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "platform/fonts/GlyphOutline.h"
#include "preview/CharacterExport.h"
#include "preview/RtfWriter.h"
#include "ui/qt/ColorResolution.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QUrl>

namespace glyphora {

namespace {

QByteArray pdfOf(const QPainterPath& path, const QColor& color)
{
    const QRectF bounds = path.boundingRect();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(bounds.size(), QPageSize::Point));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-bounds.topLeft());
        QPainterPath filled = path;
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, color);
    }
    return data;
}

// The glyph's outline at the point size, from the face the request names
// (collections included), y upwards; empty when it has none.
struct ScaledOutline {
    std::vector<CharacterExport::PathElement> elements;
    QPainterPath painterPath; // y downwards, for painting
};

ScaledOutline scaledOutline(const CharacterExportRequest& request)
{
    ScaledOutline out;
    std::optional<GlyphPath> path;
    double scale = 0;
    try {
        const FontFace face(request.fontFile, request.faceIndex);
        if (face.unitsPerEm() == 0)
            return out;
        scale = request.pointSize / face.unitsPerEm();
        path = glyphOutline(face, request.glyph);
    } catch (const std::exception& error) {
        Logger::warning({"Could not read the character's outline", request.fontFile, error.what()});
    }
    if (!path)
        return out;
    using K = CharacterExport::PathElement::Kind;
    QPainterPath& painted = out.painterPath;
    for (const GlyphPath::Element& element : path->elements) {
        const auto& p = element.points;
        const auto x = [&](int i) { return p[std::size_t(i)].x * scale; };
        const auto y = [&](int i) { return p[std::size_t(i)].y * scale; };
        switch (element.kind) {
        case GlyphPath::Kind::move:
            out.elements.push_back({K::moveTo, 0, 0, 0, 0, x(0), y(0)});
            painted.moveTo(x(0), -y(0));
            break;
        case GlyphPath::Kind::line:
            out.elements.push_back({K::lineTo, 0, 0, 0, 0, x(0), y(0)});
            painted.lineTo(x(0), -y(0));
            break;
        case GlyphPath::Kind::quadratic:
            out.elements.push_back({K::quadTo, x(0), y(0), 0, 0, x(1), y(1)});
            painted.quadTo(x(0), -y(0), x(1), -y(1));
            break;
        case GlyphPath::Kind::cubic:
            out.elements.push_back({K::cubicTo, x(0), y(0), x(1), y(1), x(2), y(2)});
            painted.cubicTo(x(0), -y(0), x(1), -y(1), x(2), -y(2));
            break;
        case GlyphPath::Kind::close:
            out.elements.push_back({K::close});
            painted.closeSubpath();
            break;
        }
    }
    return out;
}

} // namespace

std::unique_ptr<QMimeData> makeCharacterMimeData(const CharacterExportRequest& request, bool altHeld)
{
    auto data = std::make_unique<QMimeData>();
    RtfAttributes attributes;
    attributes.fontName = request.postScriptName;
    attributes.fontSize = request.pointSize;
    if (request.foreground)
        attributes.color = RtfColor{request.foreground->red, request.foreground->green, request.foreground->blue};

    const ScaledOutline scaled = scaledOutline(request);
    const QPainterPath& outline = scaled.painterPath;
    const bool hasOutline = !outline.isEmpty() && !outline.boundingRect().isEmpty();

    if (hasOutline || altHeld)
        data->setData("text/rtf", QByteArray::fromStdString(writeRtf(request.stringValue, attributes)));
    if (hasOutline && !altHeld) {
        const SRGBColor color = request.foreground.value_or(SRGBColor{0, 0, 0, 1});
        data->setData("application/pdf", pdfOf(outline, toQColor(color)));
        const QRectF box = outline.boundingRect();
        const std::string svg = CharacterExport::svgDocument(scaled.elements, {box.left(), -box.bottom(), box.right(), -box.top()},
                                                             color, request.postScriptName);
        data->setData("image/svg+xml", QByteArray::fromStdString(svg));
        try {
            const auto file = CharacterExport::writeFile(
                CharacterExport::exportFolder(),
                CharacterExport::fileName(request.postScriptName, request.characterName), svg);
            data->setUrls({QUrl::fromLocalFile(QFile::decodeName(file.c_str()))});
        } catch (const ErrorBase& error) {
            Logger::warning({"Could not write data", error.message()});
        }
    }
    if (!altHeld || data->formats().isEmpty())
        data->setText(QString::fromStdString(request.stringValue));
    return data;
}

} // namespace glyphora
