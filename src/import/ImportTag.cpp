#include "import/ImportTag.h"

namespace glyphora {

std::string ImportTag::style(FontTrait::Style style) { return "style/" + std::string(style.rawValue()); }

std::string ImportTag::directory(std::string_view folderPath)
{
    while (folderPath.starts_with('/'))
        folderPath.remove_prefix(1);
    return "//" + std::string(folderPath);
}

ImportTag::Kind ImportTag::kind(std::string_view id)
{
    if (id == all) return Kind::all;
    if (id == tagged) return Kind::tagged;
    if (id == quickCollection) return Kind::quickCollection;
    if (id == active) return Kind::active;
    if (id == tempActive) return Kind::tempActive;
    if (id == system) return Kind::system;
    if (id == user) return Kind::user;
    if (id == recent) return Kind::recent;
    if (id == fontBook) return Kind::fontBook;
    if (id == manual) return Kind::manual;
    if (id.starts_with('!')) return Kind::inverse;
    if (id.starts_with("style/") && FontTrait::Style::fromRawValue(id.substr(6))) return Kind::style;
    if (id.starts_with('/'))
        return id.find("///", 1) != std::string_view::npos ? Kind::subdir : Kind::directory;
    return Kind::custom;
}

std::vector<SanitizedTag> ImportTag::storableTags(const std::vector<std::string>& ids)
{
    std::vector<SanitizedTag> tags;
    for (const auto& id : ids) {
        switch (kind(id)) {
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
