#include "storage/migrations/PersistentStore.h"

#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/migrations/DatabaseMigrator.h"
#include "storage/repos/TagRepo.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

namespace glyphora {

PersistentStore::PersistentStore(std::optional<std::filesystem::path> userScriptsDir, std::filesystem::path file)
    : userScriptsDir_(std::move(userScriptsDir))
{
    config_.file = std::move(file);
    // A library of an older schema version is brought up to date while it opens.
    config_.migration = [userScriptsDir = userScriptsDir_](SchemaMigration& migration, std::int64_t oldVersion) {
        DatabaseMigrator(userScriptsDir).migrate(migration, static_cast<std::uint64_t>(oldVersion));
    };
    // A newer library marked older would lose what the migration overwrites.
    config_.checkShape = &DatabaseMigrator::shapeMismatch;
    DatabaseConfiguration::setDefaultConfiguration(config_);
    // SQLite's own messages, each as one item on the channel of its level,
    // after SQLite's result code.
    sqlite::setLogHandler([](int resultCode, const std::string& text) {
        const std::string message = "(" + std::to_string(resultCode) + ") " + text;
        switch (logLevel(resultCode)) {
        case LogLevel::info: Logger::info({message}); break;
        case LogLevel::warning: Logger::warning({message}); break;
        case LogLevel::debug: Logger::debug({message}); break;
        case LogLevel::verbose: Logger::verbose({message}); break;
        case LogLevel::error: Logger::error({message}); break;
        }
    });
}

PersistentStore::LogLevel PersistentStore::logLevel(int sqliteResultCode)
{
    switch (sqliteResultCode & 0xff) {
    case SQLITE_NOTICE: return LogLevel::info;
    case SQLITE_WARNING: return LogLevel::warning;
    // A statement stopped on purpose, such as the check of a file that was closed meanwhile.
    case SQLITE_INTERRUPT: return LogLevel::debug;
    // A statement made before a change of the schema, which SQLite makes again
    // and runs: the full-text table's own statements after it is created.
    case SQLITE_SCHEMA: return LogLevel::debug;
    default: return LogLevel::error;
    }
}

std::string PersistentStore::fileListing() const
{
    std::string listing;
    for (const char* extension : {"", "-wal", "-shm"}) {
        std::filesystem::path path = config_.file;
        path += extension;
        if (!listing.empty())
            listing += ", ";
        listing += std::string(extension) + " " + permissionInfo(path);
    }
    return listing;
}

void PersistentStore::createIfNeeded()
{
    std::error_code error;
    if (std::filesystem::exists(config_.file, error))
        return;
    create();
}

std::unique_ptr<PersistentStore::Store> PersistentStore::create()
{
    try {
        return std::make_unique<Store>(Database::open(config_));
    } catch (const Error<Database::DatabaseError>& error) {
        if (error.code == Database::DatabaseError::unsupportedFileFormat) {
            Logger::warning({"Could not load realm version", error.message()});
            raise(StoreError::unsupportedVersion, error.message());
        }
        if (error.code == Database::DatabaseError::unsupportedVersion) {
            Logger::warning({"Could not load newer realm schema version", error.message()});
            raise(StoreError::unsupportedVersion, error.message());
        }
        // The message tells the user the cause; the lines logged before this
        // one keep SQLite's code and the statement.
        Logger::error({"Could not load realm", static_cast<int>(error.code), error.message()});
        raise(StoreError::couldNotInitialise, error.message());
    } catch (const std::exception& error) {
        Logger::error({"Could not load realm unknown", fileListing(), error.what()});
        raise(StoreError::couldNotInitialise,
              tr("library.error.cannot-load", "The library could not be opened.",
                 "Opening the library database failed for a reason other than its file."));
    }
}

std::shared_ptr<FontRepo> PersistentStore::Store::fontRepo() const { return std::make_shared<FontRepo>(db_); }
std::shared_ptr<TagRepo> PersistentStore::Store::tagRepo() const { return std::make_shared<TagRepo>(db_); }
std::shared_ptr<DirRepo> PersistentStore::Store::dirRepo() const { return std::make_shared<DirRepo>(db_); }

void PersistentStore::Store::refresh() const { db_->refresh(); }

} // namespace glyphora
