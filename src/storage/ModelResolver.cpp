#include "storage/ModelResolver.h"

namespace glyphora {

ModelResolver::ModelResolver(std::optional<DatabaseConfiguration> config) : config_(std::move(config)) {}

RealmObjectResolver<ManagedFont> ModelResolver::resolvable(const std::vector<ManagedFont>& fonts) const
{
    return {keysOf(fonts), config_};
}

RealmIDResolver<ManagedFont> ModelResolver::resolvableFontIDs(std::vector<std::string> fontIDs) const
{
    return {std::move(fontIDs), config_};
}

RealmSingleIDResolver<ManagedFont> ModelResolver::resolvableFontID(std::string fontID) const
{
    return {std::move(fontID), config_};
}

RealmObjectResolver<ManagedBookmark> ModelResolver::resolvable(const std::vector<ManagedBookmark>& bookmarks) const
{
    return {keysOf(bookmarks), config_};
}

RealmIDResolver<ManagedBookmark> ModelResolver::resolvableBookmarkIDs(std::vector<std::string> bookmarkIDs) const
{
    return {std::move(bookmarkIDs), config_};
}

RealmSingleIDResolver<ManagedBookmark> ModelResolver::resolvableBookmarkID(std::string bookmarkID) const
{
    return {std::move(bookmarkID), config_};
}

RealmObjectResolver<ManagedDirectory>
ModelResolver::resolvable(const std::vector<ManagedDirectory>& directories) const
{
    return {keysOf(directories), config_};
}

RealmSingleIDResolver<ManagedFamily> ModelResolver::resolvableFamilyName(std::string familyName) const
{
    return {std::move(familyName), config_};
}

} // namespace glyphora
