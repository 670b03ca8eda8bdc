#include "fileops/qt/CharacterDragData.h"

#include <QUrl>

#include <algorithm>

namespace glyphora {

namespace {

using Type = PreviewExporter::ExportType;

const QString rtfType = QStringLiteral("text/rtf");
const QString pdfType = QStringLiteral("application/pdf");
const QString svgType = QStringLiteral("image/svg+xml");
const QString uriListType = QStringLiteral("text/uri-list");
const QString plainType = QStringLiteral("text/plain");

bool holds(const std::vector<Type>& types, Type type) { return std::find(types.begin(), types.end(), type) != types.end(); }

} // namespace

CharacterDragData::CharacterDragData(CharacterExportRequest request, std::vector<PreviewExporter::ExportType> types)
    : request_(std::move(request)), types_(std::move(types))
{
}

CharacterDragData::~CharacterDragData() = default;

bool CharacterDragData::follow(std::vector<PreviewExporter::ExportType> types, bool takesDrop)
{
    if (types == types_ && takesDrop == takesDrop_)
        return false;
    types_ = std::move(types);
    takesDrop_ = takesDrop;
    return true;
}

const CharacterFormats& CharacterDragData::made() const
{
    if (!made_)
        made_ = makeCharacterFormats(request_);
    return *made_;
}

QStringList CharacterDragData::formatsFor(const std::vector<PreviewExporter::ExportType>& types) const
{
    QStringList formats;
    if (holds(types, Type::rtf) && !made().rtf.isEmpty())
        formats << rtfType;
    if (holds(types, Type::pdf) && !made().pdf.isEmpty())
        formats << pdfType;
    if ((holds(types, Type::svgPromise) || holds(types, Type::svgFile)) && !made().svg.isEmpty())
        formats << svgType << uriListType;
    formats << plainType;
    return formats;
}

QStringList CharacterDragData::formats() const
{
    return formatsFor({Type::rtf, Type::pdf, Type::svgPromise});
}

bool CharacterDragData::hasFormat(const QString& mimeType) const
{
    return takesDrop_ && formatsFor(types_).contains(mimeType);
}

QVariant CharacterDragData::retrieveData(const QString& mimeType, QMetaType) const
{
    if (!hasFormat(mimeType))
        return {};
    if (mimeType == plainType)
        return QByteArray::fromStdString(request_.stringValue);
    if (mimeType == rtfType)
        return made().rtf;
    if (mimeType == pdfType)
        return made().pdf;
    if (mimeType == svgType)
        return made().svg;
    // The file, written once for the drag at the first receiver that asks.
    if (!written_) {
        const std::optional<QUrl> file = writeCharacterSvg(request_, made().svg);
        written_ = file ? file->toEncoded() + "\r\n" : QByteArray();
    }
    if (written_->isEmpty())
        return {};
    return *written_;
}

} // namespace glyphora
