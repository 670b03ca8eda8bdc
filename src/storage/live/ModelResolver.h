#pragma once
// Makes the resolvables through which the rest of the program hands fonts,
// bookmarks, linked folders and families to other threads. Every resolvable
// it makes opens its configuration, or the default one when it has none.
// Call it on the thread that owns the objects; ids and names are copied.

#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/live/Resolvable.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class ModelResolver {
public:
    explicit ModelResolver(std::optional<DatabaseConfiguration> config = std::nullopt);
    virtual ~ModelResolver() = default;

    const std::optional<DatabaseConfiguration>& config() const { return config_; }

    virtual DatabaseObjectResolver<ManagedFont> resolvable(const std::vector<ManagedFont>& fonts) const;
    virtual DatabaseIDResolver<ManagedFont> resolvableFontIDs(std::vector<std::string> fontIDs) const;
    virtual DatabaseSingleIDResolver<ManagedFont> resolvableFontID(std::string fontID) const;
    virtual DatabaseObjectResolver<ManagedBookmark> resolvable(const std::vector<ManagedBookmark>& bookmarks) const;
    virtual DatabaseIDResolver<ManagedBookmark> resolvableBookmarkIDs(std::vector<std::string> bookmarkIDs) const;
    virtual DatabaseSingleIDResolver<ManagedBookmark> resolvableBookmarkID(std::string bookmarkID) const;
    virtual DatabaseObjectResolver<ManagedDirectory> resolvable(const std::vector<ManagedDirectory>& directories) const;
    virtual DatabaseSingleIDResolver<ManagedFamily> resolvableFamilyName(std::string familyName) const;

private:
    std::optional<DatabaseConfiguration> config_;
};

} // namespace glyphora
