#include "sidebar/DraggableTag.h"

#include "foundation/Logger.h"

#include <nlohmann/json.hpp>

namespace glyphora {

std::optional<nlohmann::json> DraggableTag::pasteboardPropertyList(std::string_view type) const
{
    if (type != pasteboardType) {
        Logger::error({"Unexpected pasteboard type to encode", type});
        return std::nullopt;
    }
    return nlohmann::json{{"tag", tag_}};
}

std::optional<DraggableTag> DraggableTag::fromPasteboardPropertyList(const nlohmann::json& propertyList,
                                                                     std::string_view type)
{
    if (type != pasteboardType)
        return std::nullopt;
    try {
        if (propertyList.is_object())
            return DraggableTag(propertyList.at("tag").get<Tag>());
    } catch (const std::exception&) {
        // A name that is no tag or a payload of another shape: refused below.
    }
    Logger::error({"Could not decode pasteboard property list", type});
    return std::nullopt;
}

std::string DraggableTag::payload(const std::vector<Tag>& tags)
{
    auto items = nlohmann::json::array();
    for (const auto& tag : tags)
        if (auto item = DraggableTag(tag).pasteboardPropertyList(pasteboardType))
            items.push_back(std::move(*item));
    return items.dump();
}

std::vector<Tag> DraggableTag::tags(std::string_view payload)
{
    std::vector<Tag> tags;
    const auto items = nlohmann::json::parse(payload, nullptr, false);
    if (!items.is_array()) {
        Logger::error({"Could not decode pasteboard property list", pasteboardType});
        return tags;
    }
    for (const auto& item : items)
        if (auto dragged = fromPasteboardPropertyList(item, pasteboardType))
            tags.push_back(dragged->tag());
    return tags;
}

} // namespace glyphora
