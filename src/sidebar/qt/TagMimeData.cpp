#include "sidebar/qt/TagMimeData.h"

#include "ui/qt/QtConversions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

namespace glyphora {

void setTagNames(QMimeData& mimeData, const std::vector<std::string>& names)
{
    QJsonArray array;
    for (const auto& name : names)
        array.append(toQString(name));
    mimeData.setData(tagMimeType, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<std::string> tagNames(const QMimeData* mimeData)
{
    std::vector<std::string> names;
    if (!mimeData || !mimeData->hasFormat(tagMimeType))
        return names;
    const QJsonDocument document = QJsonDocument::fromJson(mimeData->data(tagMimeType));
    if (!document.isArray())
        return names;
    for (const QJsonValue& value : document.array())
        if (value.isString())
            names.push_back(toUtf8(value.toString()));
    return names;
}

} // namespace glyphora
