#include "sidebar/DraggableTag.h"

#include "foundation/Logger.h"

#include <nlohmann/json.hpp>

namespace glyphora {

namespace {

void logUndecodable() { Logger::error({"Could not decode pasteboard property list", DraggableTag::pasteboardType}); }

} // namespace

std::optional<std::string> DraggableTag::pasteboardPropertyList(std::string_view type) const
{
    if (type != pasteboardType) {
        Logger::error({"Unexpected pasteboard type to encode", type});
        return std::nullopt;
    }
    try {
        return nlohmann::json{{"tag", tag_}}.dump();
    } catch (const nlohmann::json::exception& error) {
        Logger::error({"Could not encode pasteboard property list", tag_.name(), error.what()});
        return std::nullopt;
    }
}

std::optional<DraggableTag> DraggableTag::decode(const nlohmann::json& item)
{
    try {
        if (item.is_object())
            return DraggableTag(item.at("tag").get<Tag>());
    } catch (const std::exception&) {
        // A name that is no tag or an item of another shape: refused below.
    }
    logUndecodable();
    return std::nullopt;
}

std::optional<DraggableTag> DraggableTag::fromPasteboardPropertyList(std::string_view propertyList, std::string_view type)
{
    if (type != pasteboardType)
        return std::nullopt;
    return decode(nlohmann::json::parse(propertyList, nullptr, false));
}

std::string DraggableTag::payload(const std::vector<Tag>& tags)
{
    std::string items = "[";
    for (const auto& tag : tags) {
        if (auto item = DraggableTag(tag).pasteboardPropertyList(pasteboardType)) {
            if (items.size() > 1)
                items += ',';
            items += *item;
        }
    }
    return items + "]";
}

std::vector<Tag> DraggableTag::tags(std::string_view payload)
{
    std::vector<Tag> tags;
    const auto items = nlohmann::json::parse(payload, nullptr, false);
    if (!items.is_array()) {
        logUndecodable();
        return tags;
    }
    for (const auto& item : items)
        if (auto dragged = decode(item))
            tags.push_back(dragged->tag());
    return tags;
}

} // namespace glyphora
