// Database: what the opening of a file checks before SQLite opens it, and
// its schema made, reconciled or migrated (setUp).

#include "storage/DatabaseImpl.h"

#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "storage/SchemaMigration.h"
#include "platform/base/paths/FileKind.h"

#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora {

namespace fs = std::filesystem;
using namespace databasesql;
using DbError = Database::DatabaseError;

namespace {

struct FileState {
    bool isNew = false;
    std::int64_t version = 0;
};

std::int64_t integerOf(const StoredValue& value)
{
    auto* integer = std::get_if<std::int64_t>(&value);
    return integer ? *integer : 0;
}

// Reads the file's marks without writing anything.
FileState inspect(sqlite::Connection& connection)
{
    const std::int64_t applicationId = integerOf(connection.queryValue("PRAGMA application_id"));
    const std::int64_t version = integerOf(connection.queryValue("PRAGMA user_version"));
    const std::int64_t objects = integerOf(connection.queryValue("SELECT count(*) FROM sqlite_schema"));
    if (applicationId == 0 && version == 0 && objects == 0)
        return {true, 0};
    if (applicationId != LibrarySchema::applicationId)
        sqlite::raiseFailure(sqlite::Failure::notALibrary);
    if (version < 0 || version > LibrarySchema::version)
        raise(DbError::unsupportedVersion, "the library has schema version " + std::to_string(version) +
                                             ", newer than " + std::to_string(LibrarySchema::version));
    return {false, version};
}

// Reads the marks in the 100-byte header of an SQLite file without SQLite, so
// that a file which is plainly not this library (or is a newer one) is refused
// before any connection opens it: a connection, even a read-only one, may add
// "-wal" and "-shm" files beside it.
void checkHeader(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return; // a new file, or one SQLite will report on
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto size = in.gcount();
    if (size == 0)
        return; // an empty file is an empty database
    static const char magic[] = "SQLite format 3";
    if (size < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, magic, sizeof magic) != 0)
        sqlite::raiseFailure(sqlite::Failure::damaged); // or never was a database: either way it is not usable
    // The write and read versions of the file format: 1 and 2 are all that
    // SQLite 3 knows; anything above comes from a newer SQLite.
    if (header[18] > 2 || header[19] > 2)
        raise(DbError::unsupportedFileFormat, "the file format version " + std::to_string(header[18]) + "/" +
                                                  std::to_string(header[19]) + " is newer than this program reads");
    auto bigEndian = [&](int offset) {
        return std::uint32_t{header[offset]} << 24 | std::uint32_t{header[offset + 1]} << 16 |
               std::uint32_t{header[offset + 2]} << 8 | std::uint32_t{header[offset + 3]};
    };
    const std::uint32_t version = bigEndian(60), applicationId = bigEndian(68);
    if (applicationId == 0)
        return; // a new library, or another program's database: the connection tells
    if (applicationId != static_cast<std::uint32_t>(LibrarySchema::applicationId))
        sqlite::raiseFailure(sqlite::Failure::notALibrary);
    if (version > static_cast<std::uint32_t>(LibrarySchema::version))
        raise(DbError::unsupportedVersion, "the library has schema version " + std::to_string(version) +
                                               ", newer than " + std::to_string(LibrarySchema::version));
}

// A library needs its folder writable as well as its file: SQLite keeps its
// log and shared index beside the file. Checked before SQLite opens the file,
// which would otherwise fail only at the first write or, for a read-only
// file, leave those companions behind. A file that does not exist yet is made.
void checkWritable(const fs::path& file)
{
    auto refused = [](const fs::path& path, int mode) {
        return ::access(path.c_str(), mode) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
    };
    if (refused(file.parent_path(), W_OK | X_OK))
        sqlite::raiseFailure(sqlite::Failure::folderNotWritable);
    if (refused(file, W_OK))
        sqlite::raiseFailure(sqlite::Failure::fileNotWritable);
}

// The library and the files SQLite keeps beside it must be regular files, or
// not there yet. Opening anything else may never return: a named pipe in the
// library's place holds the open until something writes to it, and the
// program then acts on no quit request. Asked without opening anything.
void checkFileKinds(const fs::path& file)
{
    for (const char* companion : {"", "-wal", "-shm", "-journal"}) {
        const fs::path path = file.string() + companion;
        const FileKind kind = fileKindAt(path);
        // What cannot be looked at cannot be opened either: SQLite reports it.
        if (kind == FileKind::absent || kind == FileKind::regular || kind == FileKind::inaccessible)
            continue;
        Logger::error({"The library is not a regular file", path, std::string(fileKindName(kind))});
        sqlite::raiseFailure(sqlite::Failure::notAFile);
    }
}

// Whether the file's log holds anything: changes committed by a connection
// that ended without folding them into the file.
bool hasLog(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file.string() + "-wal", error);
    return !error && size > 0;
}

// The file's tables with their columns, and its indexes.
struct FileSchema {
    std::map<std::string, std::set<std::string>> tables;
    std::set<std::string> indexes;
};

FileSchema fileSchema(sqlite::Connection& connection)
{
    FileSchema schema;
    {
        auto statement = connection.prepare("SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'index')");
        while (statement.step()) {
            auto type = std::get<std::string>(statement.column(0));
            auto name = std::get<std::string>(statement.column(1));
            if (type == "table")
                schema.tables[name];
            else
                schema.indexes.insert(name);
        }
    }
    for (auto& [table, columns] : schema.tables) {
        auto statement = connection.prepare("SELECT name FROM pragma_table_info(?)");
        statement.bind(1, table);
        while (statement.step())
            columns.insert(std::get<std::string>(statement.column(0)));
    }
    return schema;
}

// The statements that the file still needs to match the schema.
std::vector<std::string> missingSchema(sqlite::Connection& connection)
{
    FileSchema schema = fileSchema(connection);
    return LibrarySchema::shared().reconcileStatements(schema.tables, schema.indexes);
}

// The files whose schema a connection of this process found or made current,
// by their identity and SQLite's schema cookie, which every change of a
// file's schema raises. The many connections of the process's threads need
// not read the whole schema again when the file and its cookie are the same.
class CurrentSchemas {
public:
    static CurrentSchemas& shared()
    {
        static CurrentSchemas schemas;
        return schemas;
    }

    bool isCurrent(const fs::path& file, sqlite::Connection& connection)
    {
        const auto mark = markOf(file, connection);
        std::lock_guard lock(mutex_);
        auto found = marks_.find(file);
        return mark && found != marks_.end() && found->second == *mark;
    }

    void setCurrent(const fs::path& file, sqlite::Connection& connection)
    {
        const auto mark = markOf(file, connection);
        std::lock_guard lock(mutex_);
        if (mark)
            marks_[file] = *mark;
        else
            marks_.erase(file);
    }

private:
    // The device, the inode and the schema cookie: a file put in the place of
    // another (a restored copy) is another file.
    using Mark = std::array<std::int64_t, 3>;

    static std::optional<Mark> markOf(const fs::path& file, sqlite::Connection& connection)
    {
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0)
            return std::nullopt;
        return Mark{static_cast<std::int64_t>(status.st_dev), static_cast<std::int64_t>(status.st_ino),
                    integerOf(connection.queryValue("PRAGMA schema_version"))};
    }

    std::mutex mutex_;
    std::map<fs::path, Mark> marks_;
};

// Refuses a file of an older version whose tables hold what that version did
// not have: its migration would write over the values stored there. Reads only.
void refuseMismatchedShape(const DatabaseConfiguration& configuration, const fs::path& file,
                           const std::map<std::string, std::set<std::string>>& tables, std::int64_t version)
{
    if (!configuration.checkShape)
        return;
    const std::vector<std::string> found = configuration.checkShape(tables, version);
    if (found.empty())
        return;
    std::string names;
    for (const auto& name : found)
        names += (names.empty() ? "" : ", ") + name;
    Logger::error({"The library does not have the shape of its schema version", file.string(), version, names});
    raise(DbError::openFailed,
          tr("library.error.newer-than-marked",
             "The library file says it was made by an older version of Glyphora, but it holds data of a newer "
             "one. It was left as it is: updating it would overwrite that data.",
             "The library file's version mark is older than the data it holds"));
}

// Keeps a copy of the file, as this connection sees it (the log's commits
// included), beside it before a migration changes it:
// "<file>.before-migration-<from>-<to>", "-2", "-3"... when that name is taken.
// Fails, leaving no partial copy, when the copy cannot be made.
fs::path copyBeforeMigration(sqlite::Connection& connection, const fs::path& file, std::int64_t from)
{
    const std::string base =
        file.string() + ".before-migration-" + std::to_string(from) + "-" + std::to_string(LibrarySchema::version);
    fs::path copy = base;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(copy, error)); ++n)
        copy = base + "-" + std::to_string(n);
    const auto removePartial = [&copy] {
        std::error_code ignored;
        fs::remove(copy, ignored);
        fs::remove(copy.string() + "-journal", ignored);
    };
    try {
        auto statement = connection.prepare("VACUUM INTO ?");
        statement.bind(1, StoredValue(copy.string()));
        statement.step();
    } catch (...) {
        removePartial();
        throw;
    }
    // SQLite does not sync the copy: it must be on the disk before the file changes.
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced) {
        removePartial();
        sqlite::raiseFailure(sqlite::Failure::readWriteError);
    }
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    Logger::info({"Kept a copy of the library before its migration", copy.string()});
    return copy;
}

// Writes the folded copies that the file lacked before its schema was
// brought up to date, from the values its rows hold.
void fillFoldedCopies(sqlite::Connection& connection, const std::map<std::string, std::set<std::string>>& tablesBefore)
{
    for (const auto& cls : LibrarySchema::shared().classes()) {
        auto before = tablesBefore.find(cls.table);
        if (before == tablesBefore.end())
            continue; // made just now: no rows
        for (const auto& column : cls.columns) {
            if (!column.folded || before->second.count(column.foldedName()))
                continue;
            std::vector<std::pair<StoredValue, StoredValue>> keyed; // (folded value, key)
            {
                // The copy of a value beyond its bound folds what the store reads of it.
                auto read = connection.prepare("SELECT " + sqlName(keyColumn) + ", " +
                                               boundedRead(sqlName(column.name), column) +
                                               " FROM " + sqlName(cls.table) + " WHERE " + sqlName(column.name) +
                                               " IS NOT NULL");
                while (read.step())
                    keyed.emplace_back(foldedValue(read.column(1)), read.column(0));
            }
            const std::string write = "UPDATE " + sqlName(cls.table) + " SET " + sqlName(column.foldedName()) +
                                      " = ? WHERE " + sqlName(keyColumn) + " = ?";
            for (const auto& [folded, key] : keyed) {
                auto statement = connection.prepare(write);
                statement.bind({folded, key});
                statement.run();
            }
        }
    }
}

} // namespace

// Checks the file before anything writes to it, then creates or updates its
// schema when needed. A file that is not a library of this or an older version,
// that cannot be written or that is damaged is left exactly as it was: nothing
// is written before inspect() and the integrity check accept it. The update of
// an older file is one transaction, in the file's own journal mode: when it
// fails, the file is left byte for byte as it was.
void Database::setUp()
{
    Impl& impl = *impl_;
    checkFileKinds(impl.file);
    checkHeader(impl.file);
    checkWritable(impl.file);
    impl.hadLog = hasLog(impl.file);

    impl.connection = std::make_unique<sqlite::Connection>(impl.file, sqlite::Connection::Mode::readWriteCreate);
    sqlite::Connection& connection = *impl.connection;
    // Asked before anything is read, which would make the log files beside it.
    if (connection.isReadOnly())
        sqlite::raiseFailure(sqlite::Failure::fileNotWritable);
    connection.setBusyTimeout(impl.configuration.busyTimeout);
    connection.execute("PRAGMA foreign_keys = ON");
    // The migration of a list into its packed form calls them.
    connection.check(packedkeys::registerFunctions(connection.handle()), "packed list functions");
    // Every read of a row's text goes through it, the filling of folded copies below among them.
    Impl::installBoundedText(connection);
    // An import run writes across the large join-table indexes of a library of
    // 100,000 faces in one transaction; with SQLite's default 2 MiB the pages
    // it changes spill to the log and are read back many times over.
    connection.execute("PRAGMA cache_size = -32768");
    // Every list append is one statement that may fail half done, so SQLite
    // keeps the pages it changes in a statement journal; in a temporary file
    // that is two system calls per page, thousands of them in an import.
    connection.execute("PRAGMA temp_store = MEMORY");

    FileState state = inspect(connection);
    const bool needsSchema = state.isNew || state.version < LibrarySchema::version ||
                             (!CurrentSchemas::shared().isCurrent(impl.file, connection) &&
                              !missingSchema(connection).empty());
    const bool inLogMode = std::get<std::string>(connection.queryValue("PRAGMA journal_mode")) == "wal";
    impl.integrity = FileIntegrity::of(impl.file);
    if (state.isNew) {
        impl.integrity->setSound();
    } else if (needsSchema || !inLogMode) {
        // This opening writes: the file is checked first.
        if (impl.integrity->checkNow(connection) == FileIntegrity::Verdict::damaged)
            sqlite::raiseFailure(sqlite::Failure::damaged);
    } else {
        // Reads go ahead; writes wait for the verdict (see write()).
        impl.integrity->checkInBackground();
        if (impl.integrity->verdict() == FileIntegrity::Verdict::damaged)
            sqlite::raiseFailure(sqlite::Failure::damaged);
    }
    if (!state.isNew && state.version < LibrarySchema::version) {
        // Before anything changes: the file must be what its version says,
        // and a copy of it is kept.
        refuseMismatchedShape(impl.configuration, impl.file, fileSchema(connection).tables, state.version);
        copyBeforeMigration(connection, impl.file, state.version);
    }
    if (needsSchema) {
        sqlite::Transaction transaction(connection);
        // Another connection may have set the file up while this one waited for the lock.
        state = inspect(connection);
        const bool migrating = !state.isNew && state.version < LibrarySchema::version;
        std::optional<SchemaMigration> migration;
        const auto tablesBefore = fileSchema(connection).tables;
        if (migrating)
            refuseMismatchedShape(impl.configuration, impl.file, tablesBefore, state.version);
        if (migrating)
            migration.emplace(*this, tablesBefore, state.version);
        for (const auto& sql : missingSchema(connection))
            connection.execute(sql);
        fillFoldedCopies(connection, tablesBefore);
        if (migrating) {
            if (impl.configuration.migration) {
                impl.transaction = &transaction;
                try {
                    impl.configuration.migration(*migration, state.version);
                } catch (...) {
                    impl.transaction = nullptr;
                    impl.afterCommit.clear();
                    throw;
                }
                impl.transaction = nullptr;
            }
            migration->dropObsoleteColumns();
        }
        connection.execute("PRAGMA application_id = " + std::to_string(LibrarySchema::applicationId));
        connection.execute("PRAGMA user_version = " + std::to_string(LibrarySchema::version));
        transaction.commit();
        runAfterCommit();
    }
    if (!inLogMode)
        connection.execute("PRAGMA journal_mode = WAL");
    // In WAL mode a commit is durable once it is in the log, which the system
    // keeps when the program is killed or crashes; only a power cut may undo
    // the last commits, and never damages the file. So a commit does not wait
    // for the disk: the log is synced at each checkpoint instead.
    if (std::get<std::string>(connection.queryValue("PRAGMA journal_mode")) == "wal")
        connection.execute("PRAGMA synchronous = NORMAL");
    CurrentSchemas::shared().setCurrent(impl.file, connection);
    impl.changes.clear();
    impl.installHooks();
}

} // namespace glyphora
