#include "preview/qt/CharacterExporter.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "preview/CharacterExport.h"
#include "preview/RtfWriter.h"
#include "ui/qt/ColorResolution.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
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

std::vector<CharacterExport::PathElement> elementsOf(const QPainterPath& path)
{
    std::vector<CharacterExport::PathElement> elements;
    using K = CharacterExport::PathElement::Kind;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Qt's y grows downwards; the SVG writer takes y upwards.
        if (e.type == QPainterPath::MoveToElement) {
            if (!elements.empty())
                elements.push_back({K::close});
            elements.push_back({K::moveTo, 0, 0, 0, 0, e.x, -e.y});
        } else if (e.type == QPainterPath::LineToElement) {
            elements.push_back({K::lineTo, 0, 0, 0, 0, e.x, -e.y});
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            const auto c2 = path.elementAt(i + 1);
            const auto end = path.elementAt(i + 2);
            elements.push_back({K::cubicTo, e.x, -e.y, c2.x, -c2.y, end.x, -end.y});
            i += 2;
        }
    }
    if (!elements.empty())
        elements.push_back({K::close});
    return elements;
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

    QPainterPath outline;
    QRawFont font(QFile::decodeName(request.fontFile.c_str()), request.pointSize);
    if (font.isValid() && request.faceIndex == 0)
        outline = font.pathForGlyph(request.glyph);
    const bool hasOutline = !outline.isEmpty() && !outline.boundingRect().isEmpty();

    if (hasOutline || altHeld)
        data->setData("text/rtf", QByteArray::fromStdString(writeRtf(request.stringValue, attributes)));
    if (hasOutline && !altHeld) {
        const SRGBColor color = request.foreground.value_or(SRGBColor{0, 0, 0, 1});
        data->setData("application/pdf", pdfOf(outline, toQColor(color)));
        const QRectF box = outline.boundingRect();
        const std::string svg = CharacterExport::svgDocument(elementsOf(outline), {box.left(), -box.bottom(), box.right(), -box.top()},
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
