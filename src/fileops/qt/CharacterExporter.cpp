#include "fileops/qt/CharacterExporter.h"

#include "fileops/PreviewExporter.h"
#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/CharacterExport.h"
#include "ui/theme/DisplayTheme.h"

#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

#include <algorithm>

namespace glyphora {

namespace {

// The face the request names (collections included); none when it cannot be read.
std::optional<FontFace> openFace(const CharacterExportRequest& request)
{
    try {
        return FontFace(request.fontFile, request.faceIndex);
    } catch (const std::exception& error) {
        Logger::warning({"Could not read the character's font", request.fontFile, error.what()});
        return std::nullopt;
    }
}

DisplayTheme themeOf(const CharacterExportRequest& request)
{
    DisplayTheme theme;
    theme.foreground = request.foreground;
    return theme;
}

QByteArray bytesOf(const std::vector<std::uint8_t>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

} // namespace

QImage renderedSvg(const QByteArray& svg, int minimumSide)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    // The view box keeps the shape's proportions; the size in whole points
    // would round them.
    QSizeF shape = renderer.viewBoxF().size();
    if (shape.isEmpty())
        shape = QSizeF(renderer.defaultSize());
    if (shape.isEmpty())
        return {};
    const double ownLonger = std::max(renderer.defaultSize().width(), renderer.defaultSize().height());
    const double longer = std::max<double>(minimumSide, 2 * ownLonger);
    const double scale = longer / std::max(shape.width(), shape.height());
    const QSize pixels(std::max(1, qRound(shape.width() * scale)), std::max(1, qRound(shape.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    return image;
}

std::unique_ptr<QMimeData> makeGlyphCopyMimeData(const CharacterExportRequest& request)
{
    auto data = std::make_unique<QMimeData>();
    const DisplayTheme theme = themeOf(request);
    if (const std::optional<FontFace> face = openFace(request)) {
        if (const auto pdf = PreviewExporter::glyphPDF(*face, request.glyph, request.pointSize, theme))
            data->setData("application/pdf", bytesOf(*pdf));
        if (const auto svg = PreviewExporter::svg(*face, request.scalar, request.glyph, request.pointSize, theme)) {
            const QByteArray bytes = QByteArray::fromStdString(*svg);
            data->setData("image/svg+xml", bytes);
            if (const QImage image = renderedSvg(bytes, 512); !image.isNull())
                data->setImageData(image);
        }
    }
    if (data->formats().isEmpty())
        data->setText(QString::fromStdString(request.stringValue));
    return data;
}

std::optional<QUrl> writeCharacterSvg(const CharacterExportRequest& request, const QByteArray& svg)
{
    try {
        const auto file = CharacterExport::writeFile(
            CharacterExport::exportFolder(), CharacterExport::fileName(request.postScriptName, request.characterName),
            svg.toStdString());
        return QUrl::fromLocalFile(QFile::decodeName(file.c_str()));
    } catch (const ErrorBase& error) {
        Logger::warning({"Could not write data", error.message()});
        return std::nullopt;
    }
}

CharacterFormats makeCharacterFormats(const CharacterExportRequest& request)
{
    CharacterFormats made;
    const std::optional<FontFace> face = openFace(request);
    if (!face)
        return made;
    const DisplayTheme theme = themeOf(request);
    made.rtf = QByteArray::fromStdString(PreviewExporter::characterRTF(*face, request.stringValue, request.pointSize, theme));
    if (const auto pdf = PreviewExporter::glyphPDF(*face, request.glyph, request.pointSize, theme))
        made.pdf = bytesOf(*pdf);
    if (const auto svg = PreviewExporter::svg(*face, request.scalar, request.glyph, request.pointSize, theme))
        made.svg = QByteArray::fromStdString(*svg);
    return made;
}

std::unique_ptr<QMimeData> makeCharacterMimeData(const CharacterExportRequest& request, bool altHeld)
{
    auto data = std::make_unique<QMimeData>();
    using Type = PreviewExporter::ExportType;
    const std::vector<Type> types = PreviewExporter::exportTypes(altHeld);
    const auto wants = [&](Type type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    const CharacterFormats made = makeCharacterFormats(request);
    if (wants(Type::rtf) && !made.rtf.isEmpty())
        data->setData("text/rtf", made.rtf);
    if (wants(Type::pdf) && !made.pdf.isEmpty())
        data->setData("application/pdf", made.pdf);
    // Without file promises a promised SVG is the file itself.
    if ((wants(Type::svgPromise) || wants(Type::svgFile)) && !made.svg.isEmpty()) {
        data->setData("image/svg+xml", made.svg);
        if (const auto file = writeCharacterSvg(request, made.svg))
            data->setUrls({*file});
    }
    if (data->formats().isEmpty())
        data->setText(QString::fromStdString(request.stringValue));
    return data;
}

} // namespace glyphora
