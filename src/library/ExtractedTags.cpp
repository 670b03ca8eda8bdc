#include "library/ExtractedTags.h"

namespace glyphora {

TagBackup ExtractedTags::backup() const
{
    TagBackup document;
    document.date = std::chrono::system_clock::now();
    if (!prefix) {
        document.tags = descriptors;
        return document;
    }
    document.tags.reserve(descriptors.size());
    for (const auto& descriptor : descriptors)
        document.tags.push_back({Tag::custom(*prefix + "/" + descriptor.tag.id()), descriptor.fonts, descriptor.files});
    return document;
}

std::string ExtractedTags::description() const
{
    return name + " (" + std::to_string(descriptors.size()) + ")";
}

} // namespace glyphora
