#pragma once
// Which library file a database instance opens and how. One configuration is
// the process-wide default; an instance opened without naming one opens it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class SchemaMigration;

struct DatabaseConfiguration {
    // The store file; its folder must exist. SQLite keeps "-wal" and "-shm" beside it.
    std::filesystem::path file;
    // How long a write waits for another connection's write to end before it fails as busy.
    std::chrono::milliseconds busyTimeout{60'000};
    // Called when a file written with an older schema version is opened, inside
    // the opening write transaction, after the missing tables and columns were
    // added and before the obsolete columns are dropped (see SchemaMigration);
    // a throw leaves the file as it was and fails the open.
    std::function<void(SchemaMigration& migration, std::int64_t oldSchemaVersion)> migration;
    // Asked before a file of an older schema version is changed at all, with
    // its tables and their columns: what the file holds that its version did
    // not have (empty when it has its version's shape). Anything found refuses
    // the opening with Database::DatabaseError::openFailed and leaves the file
    // as it was. None checks nothing.
    std::function<std::vector<std::string>(const std::map<std::string, std::set<std::string>>& tables,
                                           std::int64_t oldSchemaVersion)>
        checkShape;

    // The library file in the application's data folder.
    static std::filesystem::path defaultFile();
    // The process-wide default: the one last set, else one for defaultFile().
    static DatabaseConfiguration defaultConfiguration();
    static void setDefaultConfiguration(DatabaseConfiguration configuration);
};

} // namespace glyphora
