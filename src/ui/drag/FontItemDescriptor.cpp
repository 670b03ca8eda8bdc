#include "ui/drag/FontItemDescriptor.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/PropertyList.h"

namespace glyphora {

namespace {

constexpr const char* fontIDsKey = "fontIDs";
constexpr const char* primaryIDKey = "primaryID";
constexpr const char* allTitleKey = "allTitle";
constexpr const char* allBadgeKey = "allBadge";
constexpr const char* primaryTitleKey = "primaryTitle";

PropertyList toPropertyList(const FontItemDescriptor& descriptor)
{
    PropertyList::Array ids;
    ids.reserve(descriptor.fontIDs.size());
    for (const std::string& id : descriptor.fontIDs)
        ids.emplace_back(id);
    return PropertyList(PropertyList::Dictionary{
        {fontIDsKey, PropertyList(std::move(ids))},
        {primaryIDKey, descriptor.primaryID},
        {allTitleKey, descriptor.allTitle},
        {allBadgeKey, descriptor.allBadge},
        {primaryTitleKey, descriptor.primaryTitle},
    });
}

// None when a key is missing or of another kind, or when the ids exceed
// `idBudget`.
std::optional<FontItemDescriptor> fromPropertyList(const PropertyList& list, std::size_t idBudget)
{
    FontItemDescriptor descriptor;
    const auto text = [&list](const char* key) -> const std::string* {
        const PropertyList* value = list.find(key);
        return value ? value->get<std::string>() : nullptr;
    };
    const PropertyList* idsValue = list.find(fontIDsKey);
    const auto* ids = idsValue ? idsValue->get<PropertyList::Array>() : nullptr;
    const std::string* primaryID = text(primaryIDKey);
    const std::string* allTitle = text(allTitleKey);
    const std::string* allBadge = text(allBadgeKey);
    const std::string* primaryTitle = text(primaryTitleKey);
    if (!ids || !primaryID || !allTitle || !allBadge || !primaryTitle || ids->size() > idBudget)
        return std::nullopt;
    descriptor.fontIDs.reserve(ids->size());
    for (const PropertyList& id : *ids) {
        const auto* idText = id.get<std::string>();
        if (!idText)
            return std::nullopt;
        descriptor.fontIDs.push_back(*idText);
    }
    descriptor.primaryID = *primaryID;
    descriptor.allTitle = *allTitle;
    descriptor.allBadge = *allBadge;
    descriptor.primaryTitle = *primaryTitle;
    return descriptor;
}

// Enough for 100,000 ids of a few hundred bytes each, a few levels of
// nesting and a fair number of rows; a payload beyond these is not ours.
BinaryPropertyList::Limits payloadLimits()
{
    BinaryPropertyList::Limits limits;
    limits.maxBytes = 32u << 20;
    limits.maxDepth = 8;
    limits.maxValues = 2 * FontItemDescriptor::maxFontIDs + 100'000;
    limits.maxDecodedBytes = 32u << 20;
    return limits;
}

std::optional<PropertyList> readPayload(std::span<const std::uint8_t> bytes)
{
    try {
        return BinaryPropertyList::read(bytes, payloadLimits());
    } catch (const Error<BinaryPropertyList::ReadError>&) {
        return std::nullopt;
    }
}

} // namespace

const std::string& FontItemDescriptor::pasteboardType()
{
    static const std::string type = "com.tallowmere.glyphora.FontItem";
    return type;
}

std::optional<std::vector<std::uint8_t>> FontItemDescriptor::pasteboardPropertyList(const std::string& type) const
{
    if (type != pasteboardType()) {
        Logger::error({"Unexpected pasteboard type to encode", type});
        return std::nullopt;
    }
    return BinaryPropertyList::write(toPropertyList(*this));
}

std::optional<FontItemDescriptor> FontItemDescriptor::fromPasteboardPropertyList(std::span<const std::uint8_t> bytes,
                                                                                 const std::string& type)
{
    if (type != pasteboardType()) {
        Logger::error({"Unexpected pasteboard type", type});
        return std::nullopt;
    }
    std::optional<FontItemDescriptor> descriptor;
    if (const std::optional<PropertyList> list = readPayload(bytes))
        descriptor = fromPropertyList(*list, maxFontIDs);
    if (!descriptor)
        Logger::error({"Could not decode pasteboard property list", type});
    return descriptor;
}

std::vector<std::uint8_t> FontItemDescriptor::encodeItems(const std::vector<FontItemDescriptor>& items)
{
    if (items.size() == 1)
        return BinaryPropertyList::write(toPropertyList(items.front()));
    PropertyList::Array array;
    array.reserve(items.size());
    for (const FontItemDescriptor& item : items)
        array.push_back(toPropertyList(item));
    return BinaryPropertyList::write(PropertyList(std::move(array)));
}

std::vector<FontItemDescriptor> FontItemDescriptor::decodeItems(std::span<const std::uint8_t> bytes)
{
    std::vector<FontItemDescriptor> result;
    const std::optional<PropertyList> list = readPayload(bytes);
    if (!list) {
        Logger::error({"Could not decode pasteboard property list", pasteboardType()});
        return result;
    }
    std::size_t budget = maxFontIDs;
    const auto take = [&](const PropertyList& item) {
        std::optional<FontItemDescriptor> descriptor = fromPropertyList(item, budget);
        if (!descriptor) {
            Logger::error({"Could not decode pasteboard property list", pasteboardType()});
            return;
        }
        budget -= descriptor->fontIDs.size();
        result.push_back(std::move(*descriptor));
    };
    if (const auto* array = list->get<PropertyList::Array>()) {
        for (const PropertyList& item : *array)
            take(item);
    } else {
        take(*list);
    }
    return result;
}

std::vector<std::string> FontItemDescriptor::allFontIDs(const std::vector<FontItemDescriptor>& items)
{
    std::vector<std::string> ids;
    for (const FontItemDescriptor& item : items)
        ids.insert(ids.end(), item.fontIDs.begin(), item.fontIDs.end());
    return ids;
}

} // namespace glyphora
