#include "import/ImportTag.h"

namespace glyphora {

std::optional<ImportTag::Kind> ImportTag::kind(std::string_view id)
{
    if (auto tag = Tag::fromName(id))
        return tag->kind();
    return std::nullopt;
}

std::vector<SanitizedTag> ImportTag::storableTags(const std::vector<std::string>& ids)
{
    std::vector<SanitizedTag> tags;
    for (const auto& id : ids) {
        const std::optional<Kind> found = kind(id);
        if (!found)
            continue;
        switch (*found) {
        case Kind::style:
        case Kind::custom:
            if (auto tag = SanitizedTag::fromText(id))
                tags.push_back(std::move(*tag));
            break;
        case Kind::directory:
        case Kind::subdir:
        case Kind::quickCollection:
        case Kind::active:
        case Kind::tempActive:
        case Kind::recent: tags.emplace_back(id, false); break;
        case Kind::inverse:
        case Kind::all:
        case Kind::tagged:
        case Kind::system:
        case Kind::user:
        case Kind::fontBook:
        case Kind::manual: break;
        }
    }
    return tags;
}

} // namespace glyphora
