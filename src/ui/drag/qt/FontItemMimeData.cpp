#include "ui/drag/qt/FontItemMimeData.h"

#include "ui/base/qt/QtConversions.h"

#include <QByteArray>
#include <QMimeData>

namespace glyphora {

QString fontItemMimeType()
{
    static const QString type = toQString(FontItemDescriptor::pasteboardType());
    return type;
}

void setFontItems(QMimeData& mimeData, const std::vector<FontItemDescriptor>& items)
{
    const std::vector<std::uint8_t> payload = FontItemDescriptor::encodeItems(items);
    mimeData.setData(fontItemMimeType(),
                     QByteArray(reinterpret_cast<const char*>(payload.data()), static_cast<qsizetype>(payload.size())));
}

std::vector<FontItemDescriptor> readFontItems(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasFormat(fontItemMimeType()))
        return {};
    const QByteArray payload = mimeData->data(fontItemMimeType());
    return FontItemDescriptor::decodeItems(
        std::span(reinterpret_cast<const std::uint8_t*>(payload.constData()), static_cast<std::size_t>(payload.size())));
}

std::vector<std::string> fontItemIDs(const QMimeData* mimeData)
{
    return FontItemDescriptor::allFontIDs(readFontItems(mimeData));
}

} // namespace glyphora
