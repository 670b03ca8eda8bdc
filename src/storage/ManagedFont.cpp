#include "storage/ManagedFont.h"

#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/StorableFontProps.h"

namespace glyphora {

void ManagedFont::update(const StorableFontProps& props)
{
    name = props.postScriptName;
    digest = props.digest;
    digest2 = props.digest2;
    displayName = props.displayName;
    localizedDisplayName = props.localizedDisplayName;
    subFamilyName = props.subFamilyName;
    localizedSubFamilyName = props.localizedSubFamilyName;
    familyName = props.familyName;
    manufacturer = props.manufacturer;
    designer = props.designer;
    version = props.version;
    ascender = props.ascender;
    capHeight = props.capHeight;
    xHeight = props.xHeight;
    xRatio = props.xRatio;
    descender = props.descender;
    weight = props.weight;
    width = props.width;
    slant = props.slant;
    neutral = props.neutral;
}

std::optional<std::string> ManagedFont::displayVersion() const
{
    if (!version)
        return std::nullopt;
    std::string text = version->substr(0, version->find(';'));
    static const std::string prefix = "Version";
    if (text.rfind(prefix, 0) == 0)
        text.erase(0, prefix.size());
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<std::filesystem::path> ManagedFont::fileURL(Database& database) const
{
    auto stored = database.object(bookmark);
    if (!stored)
        return std::nullopt;
    return stored->url();
}

std::optional<std::vector<ManagedFont>> ManagedFont::fontsInFile(Database& database) const
{
    if (!bookmark)
        return std::nullopt;
    return database.backLinks(ManagedBookmark::fonts, *bookmark);
}

} // namespace glyphora
