#include "sidebar/qt/TagMimeData.h"

#include <QMimeData>

namespace glyphora {

void setDraggedTags(QMimeData& mimeData, const std::vector<Tag>& tags)
{
    const std::string payload = DraggableTag::payload(tags);
    mimeData.setData(tagMimeType, QByteArray(payload.data(), static_cast<qsizetype>(payload.size())));
}

std::vector<Tag> draggedTags(const QMimeData* mimeData)
{
    if (!mimeData || !mimeData->hasFormat(tagMimeType))
        return {};
    const QByteArray payload = mimeData->data(tagMimeType);
    return DraggableTag::tags(std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())));
}

void setTagNames(QMimeData& mimeData, const std::vector<std::string>& names)
{
    std::vector<Tag> parsed;
    for (const auto& name : names)
        if (auto tag = Tag::fromName(name))
            parsed.push_back(std::move(*tag));
    setDraggedTags(mimeData, parsed);
}

std::vector<std::string> tagNames(const QMimeData* mimeData)
{
    std::vector<std::string> names;
    for (const auto& tag : draggedTags(mimeData))
        names.push_back(tag.name());
    return names;
}

} // namespace glyphora
