#pragma once
// Brings the values of a library written with an older schema version into
// the shape the current schema expects. The store has already added the new
// properties (with their defaults) and drops the obsolete ones afterwards;
// the migrator sets values and deletes the class that schema 1 had for
// bookmarks. It is made for one migration and dropped after it.
//
// The values it sets are those of properties that the file's version did not
// have: a file that holds one of them already is not of the version it says
// (a newer library marked older), and migrating it would overwrite what the
// user stored there. shapeMismatch() finds such a file before anything changes.

#include "storage/SchemaMigration.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class DatabaseMigrator {
public:
    // The bookmark class of schema 1, which ManagedBookmark replaced.
    static constexpr std::string_view obsoleteBookmarkClass = "Bookmark";

    // A property that the versions up to `lastWithout` did not have; the
    // migration of such a version sets it on every object of the class.
    struct AddedProperty {
        std::int64_t lastWithout = 0;
        std::string_view className;
        std::string_view property;
    };
    static const std::vector<AddedProperty>& addedProperties();

    // The properties (as "Class.property") of addedProperties() that a file of
    // this version should not have but does, given its tables and their
    // columns before anything was added; empty when its shape is its version's.
    static std::vector<std::string> shapeMismatch(const std::map<std::string, std::set<std::string>>& tables,
                                                  std::int64_t oldSchemaVersion);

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
