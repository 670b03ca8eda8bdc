#include "library/SystemTagDescriptors.h"

#include "platform/facilities/fonts/SystemFontCollections.h"

namespace glyphora {

std::string systemCollectionTagName(std::string_view collectionName)
{
    static constexpr std::string_view systemPrefix = "com.apple.";
    std::string name(collectionName);
    if (const auto found = name.find(systemPrefix); found != std::string::npos)
        name.erase(found, systemPrefix.size());
    if (!name.empty() && name.front() == '!')
        name.front() = '_';
    const auto first = name.find_first_not_of('/');
    if (first == std::string::npos)
        return {};
    const auto last = name.find_last_not_of('/');
    return name.substr(first, last - first + 1);
}

std::vector<TagDescriptor> systemTagDescriptors(const SystemFontCollections& collections)
{
    std::vector<TagDescriptor> descriptors;
    for (const auto& collectionName : collections.collectionNames()) {
        if (collectionName == SystemFontCollections::allFontsName || collectionName == SystemFontCollections::userFontsName ||
            collectionName == SystemFontCollections::recentlyUsedName)
            continue;
        auto fonts = collections.fontNames(collectionName);
        if (!fonts)
            continue;
        // The cleaning leaves names such as "#!x" or "quick-collection",
        // which read as program tags or inversions: a collection never
        // becomes one of those.
        auto tag = Tag::fromName(systemCollectionTagName(collectionName));
        if (!tag || tag->kind() != Tag::Kind::custom)
            continue;
        descriptors.push_back({std::move(*tag), std::move(*fonts)});
    }
    return descriptors;
}

} // namespace glyphora
