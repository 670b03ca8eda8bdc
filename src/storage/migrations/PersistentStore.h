#pragma once
// The owner of the library database's one configuration. Creating it makes
// that configuration the process-wide default and routes SQLite's own log to
// the Logger; the application creates one early and opens the store once, on
// the main thread, through create().

#include "storage/DatabaseConfiguration.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class Database;
class DirRepo;
class FontRepo;
class TagRepo;

class PersistentStore {
public:
    enum class StoreError {
        couldNotInitialise, // anything that is not unsupportedVersion
        unsupportedVersion, // the file was written by a newer version of the program
    };

    enum class LogLevel { error, warning, info, debug, verbose };

    // The opened library: the database instance of the thread that opened it,
    // and the repositories over it, which share that instance.
    class Store {
    public:
        explicit Store(std::shared_ptr<Database> db) : db_(std::move(db)) {}
        const std::shared_ptr<Database>& db() const { return db_; }

        // New repositories over the store's instance.
        std::shared_ptr<FontRepo> fontRepo() const;
        std::shared_ptr<TagRepo> tagRepo() const;
        std::shared_ptr<DirRepo> dirRepo() const;
        // Brings the live collections of the store's instance up to date with
        // the writes committed on other threads, now (see Database::refresh()).
        void refresh() const;

    private:
        std::shared_ptr<Database> db_;
    };

    // userScriptsDir is kept for the migration of older libraries; file is the
    // store file (the default one in the application's data folder).
    explicit PersistentStore(std::optional<std::filesystem::path> userScriptsDir,
                             std::filesystem::path file = DatabaseConfiguration::defaultFile());

    const DatabaseConfiguration& config() const { return config_; }
    const std::optional<std::filesystem::path>& userScriptsDir() const { return userScriptsDir_; }

    // Creates and closes the library when its file does not exist yet; does nothing when it does.
    void createIfNeeded();
    // Opens the library on the calling thread, creating or updating it. Throws
    // Error<StoreError>, logged first, whose message tells the user the cause
    // ("The library file is damaged.", "The library folder cannot be
    // written."); a failure leaves the file as it was, with no companion files
    // left beside it that it did not have. A library that needs no update is
    // read at once while its integrity is checked on another thread; a write
    // waits for that check and fails when the file is damaged (see Database).
    std::unique_ptr<Store> create();

    // The Logger level at which a message of SQLite's log with this result code is written.
    static LogLevel logLevel(int sqliteResultCode);
    // "<extension> <permissions>" for the file and its "-wal" and "-shm"
    // companions, joined with ", "; a missing file shows "?".
    std::string fileListing() const;

private:
    DatabaseConfiguration config_;
    std::optional<std::filesystem::path> userScriptsDir_;
};

} // namespace glyphora
