#include "storage/live/ModelResolver.h"

namespace glyphora {

ModelResolver::ModelResolver(std::optional<DatabaseConfiguration> config) : config_(std::move(config)) {}

DatabaseObjectResolver<ManagedFont> ModelResolver::resolvable(const std::vector<ManagedFont>& fonts) const
{
    return {keysOf(fonts), config_};
}

DatabaseIDResolver<ManagedFont> ModelResolver::resolvableFontIDs(std::vector<std::string> fontIDs) const
{
    return {std::move(fontIDs), config_};
}

DatabaseSingleIDResolver<ManagedFont> ModelResolver::resolvableFontID(std::string fontID) const
{
    return {std::move(fontID), config_};
}

DatabaseObjectResolver<ManagedBookmark> ModelResolver::resolvable(const std::vector<ManagedBookmark>& bookmarks) const
{
    return {keysOf(bookmarks), config_};
}

DatabaseIDResolver<ManagedBookmark> ModelResolver::resolvableBookmarkIDs(std::vector<std::string> bookmarkIDs) const
{
    return {std::move(bookmarkIDs), config_};
}

DatabaseSingleIDResolver<ManagedBookmark> ModelResolver::resolvableBookmarkID(std::string bookmarkID) const
{
    return {std::move(bookmarkID), config_};
}

DatabaseObjectResolver<ManagedDirectory>
ModelResolver::resolvable(const std::vector<ManagedDirectory>& directories) const
{
    return {keysOf(directories), config_};
}

DatabaseSingleIDResolver<ManagedFamily> ModelResolver::resolvableFamilyName(std::string familyName) const
{
    return {std::move(familyName), config_};
}

} // namespace glyphora
