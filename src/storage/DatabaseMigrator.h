#pragma once
// Brings the values of a library written with an older schema version into
// the shape the current schema expects. The store has already added the new
// properties (with their defaults) and drops the obsolete ones afterwards;
// the migrator sets values and deletes the class that schema 1 had for
// bookmarks. It is made for one migration and dropped after it.

#include "storage/SchemaMigration.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace glyphora {

class DatabaseMigrator {
public:
    // The bookmark class of schema 1, which ManagedBookmark replaced.
    static constexpr std::string_view obsoleteBookmarkClass = "Bookmark";

    // userScriptsDir: the user scripts folder, when it could be resolved.
    explicit DatabaseMigrator(std::optional<std::filesystem::path> userScriptsDir);
    virtual ~DatabaseMigrator() = default;

    // Runs every step from the first that applies to the file's version on,
    // then logs "Migrated realm <old> => 12". Errors of the store pass on.
    virtual void migrate(SchemaMigration& migration, std::uint64_t oldSchemaVersion);

private:
    void deleteOldBookmarks(SchemaMigration& migration);
    void setBookmarkKinds(SchemaMigration& migration);

    std::optional<std::filesystem::path> userScriptsDir_;
};

} // namespace glyphora
