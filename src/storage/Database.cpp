#include "storage/Database.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextBounds.h"
#include "storage/ChangeBus.h"
#include "storage/ChangeSet.h"
#include "storage/FileIntegrity.h"
#include "storage/LibrarySchema.h"
#include "storage/LiveCollection.h"
#include "storage/NotifierThread.h"
#include "storage/PackedKeys.h"
#include "storage/PredicateCompiler.h"
#include "storage/SchemaMigration.h"
#include "storage/Sqlite.h"
#include "platform/paths/FileKind.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora {

namespace fs = std::filesystem;
using DbError = Database::DatabaseError;

namespace {

const std::string keyColumn(LibrarySchema::keyColumn);

// Keys travel to json_each() as one JSON array of integers.
std::string keysAsJSON(const std::vector<ObjectKey>& keys)
{
    std::string json = "[";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i)
            json += ',';
        json += std::to_string(keys[i]);
    }
    json += ']';
    return json;
}

// "<alias>."_key", <alias>."a", <alias>."b" ..." for a class's stored
// columns, each text read to its bound: a list of thousands of rows never
// holds more than that of any one of them.
std::string selectList(const ClassSchema& cls, const std::string& alias, bool withValues = true)
{
    std::string sql = alias + "." + sqlName(keyColumn);
    if (withValues)
        for (const auto& column : cls.columns)
            sql += ", " + boundedRead(alias + "." + sqlName(column.name), column);
    return sql;
}

// A row as the store writes it: every text cut to its column's bound.
StoredRow boundedRow(const ClassSchema& cls, const StoredRow& row)
{
    StoredRow bounded;
    bounded.reserve(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        bounded.push_back(i < cls.columns.size() ? boundedValue(row[i], cls.columns[i]) : row[i]);
    return bounded;
}

const ListSchema& listNamed(const ClassSchema& owner, std::string_view name)
{
    if (const ListSchema* list = owner.list(name))
        return *list;
    raise(DbError::invalidQuery, owner.name + " has no list " + std::string(name));
}

// The rows of `source` that link to targets through the back link, in the
// link's order: `match` tests the target column ("= ?", "IN (...)"). With
// `byTarget` the target's key is selected last and the rows come grouped by
// target first.
std::string backLinkQuery(const ClassSchema& source, const BackLinkSchema& backLink, bool withValues,
                          const std::string& match, bool byTarget)
{
    if (backLink.viaList) {
        const ListSchema& list = listNamed(source, backLink.sourceProperty);
        const std::string targetColumn = "j." + sqlName(list.targetColumn);
        // The owner's key comes before the position: the join index gives that order.
        return "SELECT " + selectList(source, "o", withValues) + (byTarget ? ", " + targetColumn : "") + " FROM " +
               sqlName(list.joinTable) + " AS j JOIN " + sqlName(source.table) + " AS o ON o." + sqlName(keyColumn) +
               " = j." + sqlName(list.ownerColumn) + " WHERE " + targetColumn + " " + match + " ORDER BY " +
               (byTarget ? targetColumn + ", " : "") + "j." + sqlName(list.ownerColumn) + ", j.\"position\"";
    }
    const std::string targetColumn = "o." + sqlName(backLink.sourceProperty);
    return "SELECT " + selectList(source, "o", withValues) + (byTarget ? ", " + targetColumn : "") + " FROM " +
           sqlName(source.table) + " AS o WHERE " + targetColumn + " " + match + " ORDER BY " +
           (byTarget ? targetColumn + ", " : "") + "o." + sqlName(keyColumn);
}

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

// boundedFunction(value, maxCodePoints): a text cut as textbounds::cut cuts it.
void boundedText(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, arguments[0]);
        return;
    }
    auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    const std::string_view whole(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])));
    const sqlite3_int64 bound = sqlite3_value_int64(arguments[1]);
    const std::string_view kept = textbounds::cut(whole, bound > 0 ? static_cast<std::size_t>(bound) : 0);
    if (kept.size() == whole.size())
        sqlite3_result_value(context, arguments[0]);
    else
        sqlite3_result_text64(context, kept.data(), kept.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void foldFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    try {
        auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
        std::string input(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(arguments[0])));
        std::string folded = foldForComparison(input, sqlite3_value_int(arguments[1]) != 0);
        sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

} // namespace

struct Database::Impl {
    DatabaseConfiguration configuration;
    fs::path file;
    std::thread::id owner = std::this_thread::get_id();
    sqlite::Transaction* transaction = nullptr; // the open write, if any
    ChangeSet::Builder changes;
    std::vector<std::function<void()>> afterCommit; // of the open write
    std::vector<std::weak_ptr<LiveCollection>> collections;
    std::vector<const ListSchema*> lists = LibrarySchema::shared().lists();
    // Deletion marks: a count raised when a write begins and when an object is
    // deleted, and the count at the last deletion of each class.
    std::uint64_t markCount = 0;
    std::uint64_t writeMark = 0;
    std::unordered_map<const ClassSchema*, std::uint64_t> deletionMarks;
    // The classes whose search index this write has paused (pauseSearchIndex).
    std::set<const ClassSchema*> pausedSearches;
    std::unordered_map<const ClassSchema*, std::string> insertStatements; // the SQL, by class
    // Whether a select of every row in an order walks an index, needing no
    // sort; by the select's SQL.
    std::unordered_map<std::string, bool> indexedOrders;
    // The keys of every row in such an order, as last walked, and the file's
    // data version they were read at; by the select's SQL. Filter changes of
    // a list read the same order again and again while nothing is written.
    struct WalkedOrder {
        std::uint32_t dataVersion = 0;
        std::vector<ObjectKey> keys;
    };
    std::unordered_map<std::string, WalkedOrder> walkedOrders;
    // The file's log held changes from before this instance opened it.
    bool hadLog = false;
    // The opening failed: the file is to be left as it was.
    bool refused = false;
    // The file's check found it sound: writes need not ask again.
    bool sound = false;
    std::unique_ptr<NotifierThread> notifier; // made when a collection is first observed
    // After the members above, so that it closes first: its hooks point at them.
    std::unique_ptr<sqlite::Connection> connection;
    // Last, so that a check of the file in the background has ended before the
    // connection closes.
    std::shared_ptr<FileIntegrity> integrity;

    ~Impl()
    {
        if (!connection)
            return;
        bool damaged = false;
        if (integrity) {
            if (integrity.use_count() == 1)
                integrity->stop(); // a check never outlives the file's last connection
            damaged = integrity->verdict() == FileIntegrity::Verdict::damaged;
        }
        // The last connection folds the log into the file when it closes; a
        // refused or damaged file is left as it was, its log beside it.
        if (hadLog && (refused || damaged))
            sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    void checkThread() const
    {
        if (std::this_thread::get_id() != owner)
            raise(DbError::wrongThread, "the library store of another thread was used");
    }

    void requireWrite() const
    {
        checkThread();
        if (!transaction || !transaction->isOpen())
            raise(DbError::notInWriteTransaction, "a change outside a write transaction");
        if (!connection->isInTransaction())
            raise(DbError::sqliteFailure, "SQLite ended the write transaction after an error");
    }

    // Records the elements that a statement which ran has inserted into a list, in their order.
    void recordInserted(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets)
    {
        if (changes.wasInserted(list.ownerClass, owner))
            return;
        for (ObjectKey target : targets)
            changes.recordList(list.ownerClass, list.name, owner, target);
    }

    // Records elements that a change of a packed list added to or took from
    // an owner's list (a packed list has no triggers: its changes are its
    // rows', not its elements').
    void recordElements(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets)
    {
        recordInserted(list, owner, targets);
    }

    // The elements of a packed list's row; a value that is no packed list is damage.
    static std::vector<ObjectKey> unpacked(const ListSchema& list, const StoredValue& value)
    {
        const auto* bytes = std::get_if<Bytes>(&value);
        auto keys = bytes ? packedkeys::unpack(*bytes) : std::nullopt;
        if (!keys)
            raise(DbError::damaged, "a damaged list " + list.name + " of " + list.ownerClass);
        return std::move(*keys);
    }

    std::vector<ObjectKey> packedElements(const ListSchema& list, ObjectKey owner)
    {
        auto statement = connection->prepare("SELECT " + sqlName(list.targetColumn) + " FROM " +
                                             sqlName(list.joinTable) + " WHERE " + sqlName(list.ownerColumn) + " = ?");
        statement.bind(1, owner);
        if (!statement.step())
            return {};
        return unpacked(list, statement.column(0));
    }

    // Writes an owner's whole packed list; an empty list has no row.
    void setPackedElements(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets)
    {
        const std::string table = sqlName(list.joinTable), ownerColumn = sqlName(list.ownerColumn),
                          targetColumn = sqlName(list.targetColumn);
        if (targets.empty()) {
            auto statement = connection->prepare("DELETE FROM " + table + " WHERE " + ownerColumn + " = ?");
            statement.bind(1, owner);
            runChange(statement);
            return;
        }
        auto statement = connection->prepare("INSERT INTO " + table + " (" + ownerColumn + ", " + targetColumn +
                                             ") VALUES (?, ?) ON CONFLICT (" + ownerColumn + ") DO UPDATE SET " +
                                             targetColumn + " = excluded." + targetColumn);
        statement.bind({owner, packedkeys::pack(targets)});
        runChange(statement);
    }

    // A packed list's elements have no foreign keys: a target that is not
    // stored is refused here, as the join table's key refuses it.
    void requireStoredTargets(const ListSchema& list, std::vector<ObjectKey> targets)
    {
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        if (targets.empty())
            return;
        auto statement = connection->prepare(
            "SELECT count(*) FROM " + sqlName(LibrarySchema::shared().classNamed(list.targetClass).table) + " WHERE " +
            sqlName(keyColumn) + " IN (SELECT value FROM json_each(?))");
        statement.bind(1, keysAsJSON(targets));
        statement.step();
        if (statement.columnInt(0) != static_cast<std::int64_t>(targets.size()))
            raise(DbError::constraintViolation, "a " + list.targetClass + " that is not stored, for the list " +
                                                    list.name + " of " + list.ownerClass);
    }

    // Takes deleted objects out of every packed list that holds them, as the
    // join tables' foreign keys take them out of the other lists.
    void removeFromPackedLists(const ClassSchema& cls, const std::vector<ObjectKey>& deleted)
    {
        if (deleted.empty())
            return;
        std::vector<ObjectKey> gone(deleted);
        std::sort(gone.begin(), gone.end());
        for (const ListSchema* list : lists) {
            if (!list->packed || list->targetClass != cls.name)
                continue;
            std::vector<std::pair<ObjectKey, std::vector<ObjectKey>>> holders;
            {
                auto statement = connection->prepare("SELECT " + sqlName(list->ownerColumn) + ", " +
                                                     sqlName(list->targetColumn) + " FROM " +
                                                     sqlName(list->joinTable) + " WHERE " + packedkeys::meetFunction +
                                                     "(" + sqlName(list->targetColumn) + ", ?)");
                statement.bind(1, keysAsJSON(gone));
                while (statement.step())
                    holders.emplace_back(statement.columnInt(0), unpacked(*list, statement.column(1)));
            }
            for (auto& [owner, elements] : holders) {
                std::vector<ObjectKey> removed;
                std::erase_if(elements, [&](ObjectKey key) {
                    const bool isGone = std::binary_search(gone.begin(), gone.end(), key);
                    if (isGone)
                        removed.push_back(key);
                    return isGone;
                });
                setPackedElements(*list, owner, elements);
                recordElements(*list, owner, removed);
            }
        }
    }

    void appendToPacked(const ListSchema& list, const std::vector<ListAppend>& appends);

    // Whether a packed list holds objects of the class.
    bool packedListsHold(const ClassSchema& cls) const
    {
        return std::any_of(lists.begin(), lists.end(),
                           [&](const ListSchema* list) { return list->packed && list->targetClass == cls.name; });
    }

    // Runs a changing statement; what a failed statement recorded is forgotten
    // with the statement's own changes.
    void runChange(sqlite::Statement& statement)
    {
        auto mark = changes.mark();
        try {
            statement.run();
        } catch (...) {
            changes.rewind(mark);
            throw;
        }
    }

    static void rowChanged(void* self, int operation, const char* database, const char* table, sqlite3_int64 rowid)
    {
        if (std::strcmp(database, "main") != 0)
            return;
        const ClassSchema* cls = LibrarySchema::shared().classForTable(table);
        if (!cls)
            return; // join tables report through their triggers
        auto change = operation == SQLITE_INSERT   ? ChangeSet::RowChange::inserted
                      : operation == SQLITE_DELETE ? ChangeSet::RowChange::deleted
                                                   : ChangeSet::RowChange::updated;
        auto* impl = static_cast<Impl*>(self);
        if (change == ChangeSet::RowChange::deleted)
            impl->deletionMarks[cls] = ++impl->markCount;
        impl->changes.recordRow(cls->name, rowid, change);
    }

    // glyphora_list_changed(list, owner, target), called by the join tables' triggers.
    static void listChanged(sqlite3_context* context, int, sqlite3_value** arguments)
    {
        auto* self = static_cast<Impl*>(sqlite3_user_data(context));
        auto index = static_cast<std::size_t>(sqlite3_value_int64(arguments[0]));
        if (index < self->lists.size()) {
            const ListSchema* list = self->lists[index];
            const ObjectKey owner = sqlite3_value_int64(arguments[1]);
            if (!self->changes.wasInserted(list->ownerClass, owner))
                self->changes.recordList(list->ownerClass, list->name, owner, sqlite3_value_int64(arguments[2]));
        }
        sqlite3_result_null(context);
    }

    // Whether this connection's list triggers are installed (installListTriggers).
    bool listTriggers = false;

    // Change capture and the SQL functions of this connection.
    void installHooks()
    {
        sqlite3* db = connection->handle();
        sqlite3_update_hook(db, rowChanged, this);
        connection->check(sqlite3_create_function_v2(db, PredicateCompiler::foldFunction, 2,
                                                     SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                     foldFunction, nullptr, nullptr, nullptr),
                          "fold function");
        connection->check(sqlite3_create_function_v2(db, "glyphora_list_changed", 3, SQLITE_UTF8, this, listChanged,
                                                     nullptr, nullptr, nullptr),
                          "change function");
    }

    // The triggers that report changes to the join tables. They are TEMP: they
    // live with the connection and never touch the file. Only this
    // connection's own writes fire them, so they are made by its first write:
    // most connections, opened by a worker for a few reads, never write.
    void installListTriggers()
    {
        if (listTriggers)
            return;
        // Insertions are recorded by the statements that make them (recordInserted):
        // a trigger per inserted row costs more than the insertion itself when an
        // import links thousands of faces to their languages.
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const ListSchema& list = *lists[i];
            if (list.packed)
                continue; // its changes are recorded where they are made
            const std::string owner = sqlName(list.ownerColumn), target = sqlName(list.targetColumn);
            for (const char* event : {"UPDATE", "DELETE"}) {
                const bool isDelete = std::strcmp(event, "DELETE") == 0;
                const char* row = isDelete ? "OLD" : "NEW";
                // An element that listInsert() parks below zero on its way up is reported once, when it arrives.
                const std::string when = isDelete ? "" : " WHEN NEW.\"position\" >= 0";
                connection->execute("CREATE TEMP TRIGGER IF NOT EXISTS " +
                                    sqlName("glyphora_" + list.joinTable + "_" + event) + " AFTER " + event +
                                    " ON main." + sqlName(list.joinTable) + when +
                                    " BEGIN SELECT glyphora_list_changed(" + std::to_string(i) + ", " + row + "." +
                                    owner + ", " + row + "." + target + "); END");
            }
        }
        listTriggers = true;
    }
};

namespace {

// The instances of this thread, by file.
thread_local std::map<fs::path, std::weak_ptr<Database>> threadInstances;

} // namespace

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Database::~Database() = default;

std::shared_ptr<Database> Database::open() { return open(DatabaseConfiguration::defaultConfiguration()); }

std::shared_ptr<Database> Database::open(const DatabaseConfiguration& configuration)
{
    // One instance per file and thread, whatever path names the file: two
    // connections of one thread would wait for each other's write lock.
    const fs::path file = fs::weakly_canonical(fs::absolute(configuration.file));
    if (auto found = threadInstances.find(file); found != threadInstances.end()) {
        if (auto existing = found->second.lock())
            return existing;
    }

    auto impl = std::make_unique<Impl>();
    impl->configuration = configuration;
    impl->file = file;
    std::shared_ptr<Database> database(new Database(std::move(impl)));
    try {
        database->setUp();
    } catch (const glyphora::Error<DbError>& error) {
        database->impl_->refused = true;
        switch (error.code) {
        case DbError::unsupportedVersion:
        case DbError::unsupportedFileFormat:
        case DbError::openFailed:
        case DbError::damaged:
        case DbError::notWritable:
        case DbError::diskFull: throw;
        default: raise(DbError::openFailed, error.message());
        }
    } catch (...) {
        database->impl_->refused = true;
        throw;
    }
    std::erase_if(threadInstances, [](const auto& entry) { return entry.second.expired(); });
    threadInstances[file] = database;
    return database;
}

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
    connection.check(sqlite3_create_function_v2(connection.handle(), glyphora::boundedFunction, 2,
                                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                boundedText, nullptr, nullptr, nullptr),
                     "bounded text function");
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

sqlite::Connection& Database::connection()
{
    impl_->checkThread();
    return *impl_->connection;
}

const DatabaseConfiguration& Database::configuration() const { return impl_->configuration; }

const fs::path& Database::file() const { return impl_->file; }

const ClassSchema& Database::schemaNamed(std::string_view className)
{
    return LibrarySchema::shared().classNamed(className);
}

void Database::throwObjectNotFound(std::string_view className, ObjectKey key)
{
    raise(DbError::objectNotFound, std::string(className) + " " + std::to_string(key) + " is not stored");
}

// --- Transactions

void Database::write(const std::function<void()>& body)
{
    Impl& impl = *impl_;
    impl.checkThread();
    if (impl.connection->isInTransaction())
        raise(DbError::recursiveWrite, "a write was asked for inside a write transaction");
    if (!impl.sound) {
        // Nothing is written into a damaged file.
        const auto verdict = impl.integrity->checkNow(*impl.connection);
        if (verdict == FileIntegrity::Verdict::damaged)
            sqlite::raiseFailure(sqlite::Failure::damaged);
        impl.sound = verdict == FileIntegrity::Verdict::sound;
    }
    impl.installListTriggers();
    impl.changes.clear();
    impl.afterCommit.clear();
    sqlite::Transaction transaction(*impl.connection);
    impl.transaction = &transaction;
    impl.writeMark = ++impl.markCount; // other connections may have deleted since the last write
    try {
        body();
        if (!transaction.isOpen()) { // cancelled
            impl.transaction = nullptr;
            impl.changes.clear();
            impl.afterCommit.clear();
            return;
        }
        impl.requireWrite();
        // A pause never outlives its write: other connections would skip
        // indexing their rows.
        while (!impl.pausedSearches.empty())
            resumeSearchIndex(**impl.pausedSearches.begin());
        transaction.commit();
    } catch (...) {
        impl.transaction = nullptr;
        impl.changes.clear();
        impl.afterCommit.clear();
        impl.pausedSearches.clear(); // rolled back with the rest
        throw; // the transaction's destructor rolls back
    }
    impl.transaction = nullptr;
    ChangeSet changes = impl.changes.take(impl.file);
    if (!changes.isEmpty())
        ChangeBus::shared().post(changes);
    runAfterCommit();
}

void Database::cancelWrite()
{
    impl_->requireWrite();
    impl_->transaction->rollback();
    impl_->changes.clear();
    impl_->afterCommit.clear();
    impl_->pausedSearches.clear();
}

void Database::pauseSearchIndex(const ClassSchema& cls)
{
    impl_->requireWrite();
    const std::string pause = cls.searchPauseTable();
    if (pause.empty() || !impl_->pausedSearches.insert(&cls).second)
        return;
    // Keys only grow (AUTOINCREMENT): every row added from now on lies above the mark.
    impl_->connection->execute("INSERT INTO " + sqlName(pause) + " (\"after\") SELECT coalesce(max(" +
                               sqlName(keyColumn) + "), 0) FROM " + sqlName(cls.table));
}

void Database::resumeSearchIndex(const ClassSchema& cls)
{
    impl_->requireWrite();
    if (impl_->pausedSearches.erase(&cls) == 0)
        return;
    std::string columns, values;
    for (const auto& column : cls.columns)
        if (column.wordSearched) {
            columns += ", " + sqlName(column.foldedName());
            values += ", o." + sqlName(column.foldedName());
        }
    const std::string pause = sqlName(cls.searchPauseTable());
    // The rows added during the pause as they are now: the triggers left
    // them alone however they changed since.
    impl_->connection->execute("INSERT INTO " + sqlName(cls.searchTable()) + " (rowid" + columns + ") SELECT o." +
                               sqlName(keyColumn) + values + " FROM " + sqlName(cls.table) + " AS o WHERE o." +
                               sqlName(keyColumn) + " > (SELECT max(\"after\") FROM " + pause + ")");
    impl_->connection->execute("DELETE FROM " + pause);
}

void Database::afterCommit(std::function<void()> action)
{
    impl_->requireWrite();
    impl_->afterCommit.push_back(std::move(action));
}

void Database::runAfterCommit()
{
    // Taken first: an action may write again and add actions of its own.
    auto actions = std::move(impl_->afterCommit);
    impl_->afterCommit.clear();
    for (auto& action : actions) {
        // The write is committed; a failing action must not make it look failed.
        try {
            action();
        } catch (const std::exception& error) {
            Logger::error({"An action after a commit failed", impl_->file, error.what()});
        } catch (...) {
            Logger::error({"An action after a commit failed", impl_->file});
        }
    }
}

void Database::registerCollection(std::weak_ptr<LiveCollection> collection)
{
    impl_->checkThread();
    std::erase_if(impl_->collections, [](const auto& weak) { return weak.expired(); });
    impl_->collections.push_back(std::move(collection));
}

NotifierThread& Database::notifierThread()
{
    impl_->checkThread();
    if (!impl_->notifier) {
        DatabaseConfiguration configuration = impl_->configuration;
        configuration.file = impl_->file;
        configuration.migration = nullptr; // this instance has brought the file up to date already
        impl_->notifier = std::make_unique<NotifierThread>(std::move(configuration));
    }
    return *impl_->notifier;
}

void Database::refresh()
{
    impl_->checkThread();
    if (impl_->connection->isInTransaction())
        return;
    if (impl_->notifier)
        impl_->notifier->jobs()->catchUp();
    std::vector<std::shared_ptr<LiveCollection>> alive;
    for (const auto& weak : impl_->collections)
        if (auto collection = weak.lock())
            alive.push_back(std::move(collection));
    for (const auto& collection : alive)
        collection->deliverPending();
}

bool Database::isInWriteTransaction() const
{
    return impl_->transaction && impl_->transaction->isOpen() && impl_->connection->isInTransaction();
}

std::uint64_t Database::deletionMarkOf(const ClassSchema& cls) const
{
    if (!isInWriteTransaction())
        return 0;
    auto found = impl_->deletionMarks.find(&cls);
    return found == impl_->deletionMarks.end() ? impl_->writeMark : std::max(impl_->writeMark, found->second);
}

// --- Objects

ObjectKey Database::insertRow(const ClassSchema& cls, const StoredRow& row)
{
    impl_->requireWrite();
    // Made once per class: an import inserts hundreds of faces of many columns.
    std::string& sql = impl_->insertStatements[&cls];
    if (sql.empty()) {
        std::string columns, placeholders;
        for (std::size_t i = 0; i < cls.columns.size(); ++i) {
            columns += (i ? ", " : "") + sqlName(cls.columns[i].name);
            placeholders += i ? ", ?" : "?";
        }
        for (const auto& column : cls.columns)
            if (column.folded) {
                columns += ", " + sqlName(column.foldedName());
                placeholders += ", ?";
            }
        sql = "INSERT INTO " + sqlName(cls.table) + " (" + columns + ") VALUES (" + placeholders + ")";
    }
    auto statement = impl_->connection->prepare(sql);
    StoredRow values = boundedRow(cls, row);
    const std::size_t stored = values.size();
    for (std::size_t i = 0; i < cls.columns.size(); ++i)
        if (cls.columns[i].folded)
            values.push_back(i < stored ? foldedValue(values[i]) : StoredValue{});
    statement.bind(values);
    impl_->runChange(statement);
    return impl_->connection->lastInsertKey();
}

ObjectKey Database::upsertRow(const ClassSchema& cls, const StoredRow& row, bool replace)
{
    impl_->requireWrite();
    const int primaryKey = cls.columnIndex(cls.primaryKey);
    auto existing = keyForPrimaryKey(cls, row.at(static_cast<std::size_t>(primaryKey)));
    if (!existing)
        return insertRow(cls, row);
    updateRow(cls, *existing, row, replace);
    if (replace)
        for (const auto& list : cls.lists)
            listClear(cls, list.name, *existing);
    return *existing;
}

bool Database::updateRow(const ClassSchema& cls, ObjectKey key, const StoredRow& given, bool writeAll)
{
    impl_->requireWrite();
    auto current = readRow(cls, key);
    if (!current)
        return false;
    // Compared with what a read gives: a record read from a row that holds
    // more than its bound carries the cut, and writing that back unchanged
    // must leave the row whole.
    const StoredRow row = boundedRow(cls, given);
    std::string assignments;
    StoredRow values;
    for (std::size_t i = 0; i < cls.columns.size() && i < row.size(); ++i) {
        bool same = (*current)[i] == row[i];
        const bool bothSet = !std::holds_alternative<std::monostate>((*current)[i]) &&
                             !std::holds_alternative<std::monostate>(row[i]);
        if (!same && bothSet && cls.columns[i].kind == ValueKind::date) {
            // A date read back to the clock's resolution is the date that was
            // stored; an absent date is never the same as one at 1970.
            double a = 0, b = 0;
            stored::fromStored((*current)[i], a);
            stored::fromStored(row[i], b);
            same = stored::fromSeconds(a) == stored::fromSeconds(b);
        }
        // Rewriting the same text would change nothing, except cut a longer one.
        if (same && (!writeAll || cls.columns[i].kind == ValueKind::text))
            continue;
        assignments += (assignments.empty() ? "" : ", ") + sqlName(cls.columns[i].name) + " = ?";
        values.push_back(row[i]);
        if (cls.columns[i].folded) {
            assignments += ", " + sqlName(cls.columns[i].foldedName()) + " = ?";
            values.push_back(foldedValue(row[i]));
        }
    }
    if (assignments.empty())
        return true;
    values.emplace_back(key);
    auto statement = impl_->connection->prepare("UPDATE " + sqlName(cls.table) + " SET " + assignments + " WHERE " +
                                                sqlName(keyColumn) + " = ?");
    statement.bind(values);
    impl_->runChange(statement);
    return true;
}

std::optional<StoredRow> Database::readRow(const ClassSchema& cls, ObjectKey key)
{
    impl_->checkThread();
    auto statement = impl_->connection->prepare("SELECT " + selectList(cls, "o") + " FROM " + sqlName(cls.table) +
                                                " AS o WHERE o." + sqlName(keyColumn) + " = ?");
    statement.bind(1, key);
    if (!statement.step())
        return std::nullopt;
    StoredRow row;
    for (std::size_t i = 0; i < cls.columns.size(); ++i)
        row.push_back(statement.column(static_cast<int>(i) + 1));
    return row;
}

std::optional<ObjectKey> Database::keyForPrimaryKey(const ClassSchema& cls, const StoredValue& value)
{
    impl_->checkThread();
    auto statement = impl_->connection->prepare("SELECT " + sqlName(keyColumn) + " FROM " + sqlName(cls.table) +
                                                " WHERE " + sqlName(cls.primaryKey) + " = ?");
    // A key beyond its bound is stored cut: it is found by its cut.
    statement.bind(1, boundedValue(value, *cls.column(cls.primaryKey)));
    if (!statement.step())
        return std::nullopt;
    return statement.columnInt(0);
}

std::unordered_map<std::string, ObjectKey> Database::keysForTextPrimaryKeys(const ClassSchema& cls,
                                                                           const std::vector<std::string>& values)
{
    impl_->checkThread();
    std::unordered_map<std::string, ObjectKey> keys;
    if (values.empty())
        return keys;
    // A bare IN over json_each(), so that SQLite looks each value up in the
    // primary key's index rather than scanning the table.
    std::string json = "[";
    for (const auto& value : values) {
        if (json.size() > 1)
            json += ',';
        appendJSONString(json, value);
    }
    json += ']';
    auto statement = impl_->connection->prepare("SELECT " + sqlName(keyColumn) + ", " + sqlName(cls.primaryKey) +
                                                " FROM " + sqlName(cls.table) + " WHERE " + sqlName(cls.primaryKey) +
                                                " IN (SELECT value FROM json_each(?))");
    statement.bind(1, json);
    keys.reserve(values.size());
    while (statement.step())
        if (auto value = statement.column(1); auto* text = std::get_if<std::string>(&value))
            keys.emplace(std::move(*text), statement.columnInt(0));
    return keys;
}

bool Database::rowExists(const ClassSchema& cls, ObjectKey key)
{
    impl_->checkThread();
    auto statement =
        impl_->connection->prepare("SELECT 1 FROM " + sqlName(cls.table) + " WHERE " + sqlName(keyColumn) + " = ?");
    statement.bind(1, key);
    return statement.step();
}

void Database::deleteRows(const ClassSchema& cls, const std::vector<ObjectKey>& keys)
{
    impl_->requireWrite();
    std::vector<ObjectKey> deleted;
    for (ObjectKey key : keys) {
        auto statement =
            impl_->connection->prepare("DELETE FROM " + sqlName(cls.table) + " WHERE " + sqlName(keyColumn) + " = ?");
        statement.bind(1, key);
        impl_->runChange(statement);
        if (impl_->connection->changes() > 0)
            deleted.push_back(key);
    }
    if (impl_->packedListsHold(cls))
        impl_->removeFromPackedLists(cls, deleted);
}

std::int64_t Database::deleteMatching(const ClassSchema& cls, const StorePredicate& predicate)
{
    impl_->requireWrite();
    PredicateCompiler compiler = compilerFor(cls);
    CompiledSQL where = compiler.compile(predicate);
    if (impl_->packedListsHold(cls)) {
        // The keys first, to take the objects out of the packed lists too.
        auto keys = selectKeys(cls, predicate, {});
        deleteRows(cls, keys);
        return static_cast<std::int64_t>(keys.size());
    }
    auto statement = impl_->connection->prepare("DELETE FROM " + sqlName(cls.table) + " WHERE " + sqlName(keyColumn) +
                                                " IN (SELECT o." + sqlName(keyColumn) + " FROM " + sqlName(cls.table) +
                                                " AS o WHERE " + where.sql + ")");
    statement.bind(where.bindings);
    impl_->runChange(statement);
    return impl_->connection->changes();
}

std::vector<Database::KeyedRow> Database::selectRows(const ClassSchema& cls, const StorePredicate& predicate,
                                                     const std::vector<SortDescriptor>& sort, std::int64_t limit)
{
    impl_->checkThread();
    PredicateCompiler compiler = compilerFor(cls);
    CompiledSQL where = compiler.compile(predicate);
    std::string sql = "SELECT " + selectList(cls, "o") + " FROM " + sqlName(cls.table) + " AS o WHERE " + where.sql +
                      " " + compiler.orderBy(sort);
    if (limit >= 0) {
        sql += " LIMIT ?";
        where.bindings.emplace_back(limit);
    }
    auto statement = impl_->connection->prepare(sql);
    statement.bind(where.bindings);
    std::vector<KeyedRow> rows;
    while (statement.step()) {
        KeyedRow row{statement.columnInt(0), {}};
        row.row.reserve(cls.columns.size());
        for (std::size_t i = 0; i < cls.columns.size(); ++i)
            row.row.push_back(statement.column(static_cast<int>(i) + 1));
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// Above this many rows found, and this share of the table, a walk of the
// order's index over every row costs less than sorting what was found.
constexpr std::size_t walkFromRows = 512;
constexpr std::size_t walkFromShare = 64;

} // namespace

std::optional<std::vector<ObjectKey>> Database::selectKeysByWalk(const ClassSchema& cls,
                                                                 const StorePredicate& predicate,
                                                                 const std::vector<SortDescriptor>& sort)
{
    const std::string table = sqlName(cls.table);
    const std::string key = "o." + sqlName(keyColumn);
    PredicateCompiler walker(cls);
    const std::string walk = "SELECT " + key + " FROM " + table + " AS o " + walker.orderBy(sort);
    auto known = impl_->indexedOrders.find(walk);
    if (known == impl_->indexedOrders.end()) {
        auto plan = impl_->connection->prepare("EXPLAIN QUERY PLAN " + walk);
        bool sorts = false;
        while (plan.step())
            sorts = sorts || std::get<std::string>(plan.column(3)).find("TEMP B-TREE") != std::string::npos;
        known = impl_->indexedOrders.emplace(walk, !sorts).first;
    }
    if (!known->second)
        return std::nullopt;

    // One snapshot for the rows found and the walk, unless a transaction
    // holds one already.
    std::optional<sqlite::ReadTransaction> reading;
    if (!impl_->connection->isInTransaction())
        reading.emplace(*impl_->connection);

    // The rows that match, in whatever order finds them soonest.
    PredicateCompiler compiler = compilerFor(cls);
    std::optional<CompiledSQL> found = compiler.compileKeys(predicate);
    if (!found) {
        CompiledSQL where = compiler.compile(predicate);
        found = CompiledSQL{"SELECT " + key + " FROM " + table + " AS o WHERE " + where.sql, std::move(where.bindings)};
    }
    auto select = impl_->connection->prepare(found->sql);
    select.bind(found->bindings);
    std::vector<ObjectKey> keys;
    ObjectKey highest = 0;
    while (select.step()) {
        keys.push_back(select.columnInt(0));
        highest = std::max(highest, keys.back());
    }
    if (keys.empty())
        return keys;

    auto last = impl_->connection->prepare("SELECT max(" + sqlName(keyColumn) + ") FROM " + table);
    const ObjectKey rows = last.step() ? last.columnInt(0) : 0;
    if (keys.size() < walkFromRows || keys.size() * walkFromShare < std::size_t(std::max<ObjectKey>(rows, 0))) {
        // Few: sorted by themselves.
        auto sorted = impl_->connection->prepare("SELECT " + key + " FROM " + table + " AS o WHERE " + key +
                                                 " IN (SELECT value FROM json_each(?)) " +
                                                 PredicateCompiler(cls).orderBySorting(sort));
        sorted.bind(1, keysAsJSON(keys));
        keys.clear();
        while (sorted.step())
            keys.push_back(sorted.columnInt(0));
        return keys;
    }
    // Many: the walk keeps them in its order. Keys run up to the table's
    // highest, at most walkFromShare of them to each row found, so the marks
    // take a few bytes per row found.
    std::vector<bool> matched(std::size_t(highest) + 1, false);
    for (ObjectKey match : keys)
        if (match >= 0)
            matched[std::size_t(match)] = true;
    const std::size_t matches = keys.size();
    keys.clear();
    keys.reserve(matches);
    auto keep = [&](ObjectKey next) {
        if (next >= 0 && next <= highest && matched[std::size_t(next)])
            keys.push_back(next);
    };
    if (!reading) {
        // Inside a write, uncommitted changes leave the data version as it
        // was: the walk is read afresh.
        auto walking = impl_->connection->prepare(walk);
        while (walking.step())
            keep(walking.columnInt(0));
        return keys;
    }
    // The read transaction's snapshot is taken: its version is the walk's.
    const std::uint32_t version = impl_->connection->dataVersion();
    auto walked = impl_->walkedOrders.find(walk);
    if (walked == impl_->walkedOrders.end() || walked->second.dataVersion != version) {
        // A list shows one or two orders at a time; a few more are kept.
        if (walked == impl_->walkedOrders.end() && impl_->walkedOrders.size() >= 4)
            impl_->walkedOrders.clear();
        Impl::WalkedOrder order{version, {}};
        auto walking = impl_->connection->prepare(walk);
        while (walking.step())
            order.keys.push_back(walking.columnInt(0));
        walked = impl_->walkedOrders.insert_or_assign(walk, std::move(order)).first;
    }
    for (ObjectKey next : walked->second.keys)
        keep(next);
    return keys;
}

std::vector<ObjectKey> Database::selectKeys(const ClassSchema& cls, const StorePredicate& predicate,
                                            const std::vector<SortDescriptor>& sort)
{
    impl_->checkThread();
    // Many rows found in an order that an index keeps: see selectKeysByWalk().
    if (!sort.empty() && predicate.kind() != StorePredicate::Kind::truePredicate)
        if (auto keys = selectKeysByWalk(cls, predicate, sort))
            return std::move(*keys);
    PredicateCompiler compiler = compilerFor(cls);
    CompiledSQL where = compiler.compile(predicate);
    auto statement = impl_->connection->prepare("SELECT " + selectList(cls, "o", false) + " FROM " +
                                                sqlName(cls.table) + " AS o WHERE " + where.sql + " " +
                                                compiler.orderBy(sort));
    statement.bind(where.bindings);
    std::vector<ObjectKey> keys;
    while (statement.step())
        keys.push_back(statement.columnInt(0));
    return keys;
}

std::vector<Database::KeyedRow> Database::rowsForKeys(const ClassSchema& cls, const std::vector<ObjectKey>& keys)
{
    impl_->checkThread();
    if (keys.empty())
        return {};
    // One statement for any number of keys: they travel as one JSON array.
    const std::string json = keysAsJSON(keys);
    auto statement = impl_->connection->prepare("SELECT " + selectList(cls, "o") + " FROM " + sqlName(cls.table) +
                                                " AS o WHERE o." + sqlName(keyColumn) +
                                                " IN (SELECT value FROM json_each(?))");
    statement.bind(1, json);
    std::unordered_map<ObjectKey, StoredRow> found;
    found.reserve(keys.size());
    while (statement.step()) {
        StoredRow row;
        row.reserve(cls.columns.size());
        for (std::size_t i = 0; i < cls.columns.size(); ++i)
            row.push_back(statement.column(static_cast<int>(i) + 1));
        found.emplace(statement.columnInt(0), std::move(row));
    }
    // Each row read moves into place (a copy of every value of thousands of
    // rows was most of the read); a key given again copies its first row.
    std::vector<KeyedRow> rows;
    rows.reserve(keys.size());
    std::unordered_map<ObjectKey, std::size_t> placed;
    for (ObjectKey key : keys) {
        if (auto again = placed.find(key); again != placed.end()) {
            KeyedRow copy = rows[again->second];
            rows.push_back(std::move(copy));
            continue;
        }
        auto it = found.find(key);
        if (it == found.end())
            continue;
        placed.emplace(key, rows.size());
        rows.push_back({key, std::move(it->second)});
    }
    return rows;
}

std::unordered_map<ObjectKey, std::vector<std::string>>
Database::textsForKeys(const ClassSchema& cls, const std::vector<ObjectKey>& keys, const std::vector<std::string>& columns)
{
    impl_->checkThread();
    std::unordered_map<ObjectKey, std::vector<std::string>> found;
    if (keys.empty() || columns.empty())
        return found;
    std::string list = "o." + sqlName(keyColumn);
    for (const std::string& column : columns) {
        if (!std::any_of(cls.columns.begin(), cls.columns.end(),
                         [&column](const ColumnSchema& known) { return known.name == column; }))
            raise(DbError::invalidQuery, cls.name + " has no column " + column);
        list += ", " + boundedRead("o." + sqlName(column), *cls.column(column));
    }
    auto statement = impl_->connection->prepare("SELECT " + list + " FROM " + sqlName(cls.table) + " AS o WHERE o." +
                                                sqlName(keyColumn) + " IN (SELECT value FROM json_each(?))");
    statement.bind(1, keysAsJSON(keys));
    found.reserve(keys.size());
    while (statement.step()) {
        std::vector<std::string> values;
        values.reserve(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            StoredValue value = statement.column(static_cast<int>(i) + 1);
            auto* text = std::get_if<std::string>(&value);
            values.push_back(text ? std::move(*text) : std::string());
        }
        found.emplace(statement.columnInt(0), std::move(values));
    }
    return found;
}

PredicateCompiler Database::compilerFor(const ClassSchema& cls)
{
    PredicateCompiler compiler(cls);
    compiler.sizeListsWith(PredicateCompiler::countingOn(*impl_->connection));
    return compiler;
}

std::int64_t Database::countRows(const ClassSchema& cls, const StorePredicate& predicate)
{
    impl_->checkThread();
    PredicateCompiler compiler = compilerFor(cls);
    CompiledSQL where = compiler.compile(predicate);
    auto statement =
        impl_->connection->prepare("SELECT count(*) FROM " + sqlName(cls.table) + " AS o WHERE " + where.sql);
    statement.bind(where.bindings);
    statement.step();
    return statement.columnInt(0);
}

std::vector<std::unordered_set<ObjectKey>> Database::matchingEach(const ClassSchema& cls,
                                                                  const std::vector<ObjectKey>& keys,
                                                                  const std::vector<StorePredicate>& predicates)
{
    impl_->checkThread();
    std::vector<std::unordered_set<ObjectKey>> matching(predicates.size());
    if (keys.empty() || predicates.empty())
        return matching;
    PredicateCompiler compiler(cls, PredicateCompiler::Relations::perRow);
    std::string sql = "SELECT o." + sqlName(keyColumn);
    std::vector<StoredValue> bindings;
    for (const auto& predicate : predicates) {
        CompiledSQL test = compiler.compile(predicate);
        sql += ", " + test.sql;
        bindings.insert(bindings.end(), test.bindings.begin(), test.bindings.end());
    }
    // The keys travel as one bound JSON array, after the tests' values.
    sql += " FROM " + sqlName(cls.table) + " AS o WHERE o." + sqlName(keyColumn) +
           " IN (SELECT value FROM json_each(?))";
    bindings.emplace_back(keysAsJSON(keys));
    auto statement = impl_->connection->prepare(sql);
    statement.bind(bindings);
    while (statement.step()) {
        const ObjectKey key = statement.columnInt(0);
        for (std::size_t i = 0; i < predicates.size(); ++i)
            if (statement.columnInt(static_cast<int>(i) + 1) != 0)
                matching[i].insert(key);
    }
    return matching;
}

// --- Lists

std::vector<ObjectKey> Database::listTargets(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey)
{
    impl_->checkThread();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed)
        return impl_->packedElements(list, ownerKey);
    auto statement = impl_->connection->prepare("SELECT " + sqlName(list.targetColumn) + " FROM " +
                                                sqlName(list.joinTable) + " WHERE " + sqlName(list.ownerColumn) +
                                                " = ? ORDER BY \"position\"");
    statement.bind(1, ownerKey);
    std::vector<ObjectKey> keys;
    while (statement.step())
        keys.push_back(statement.columnInt(0));
    return keys;
}

std::unordered_map<ObjectKey, std::vector<ObjectKey>> Database::listTargetsOf(const ClassSchema& owner,
                                                                                std::string_view name,
                                                                                const std::vector<ObjectKey>& owners)
{
    impl_->checkThread();
    const ListSchema& list = listNamed(owner, name);
    std::unordered_map<ObjectKey, std::vector<ObjectKey>> lists;
    if (owners.empty())
        return lists;
    if (list.packed) {
        auto statement = impl_->connection->prepare(
            "SELECT " + sqlName(list.ownerColumn) + ", " + sqlName(list.targetColumn) + " FROM " +
            sqlName(list.joinTable) + " WHERE " + sqlName(list.ownerColumn) + " IN (SELECT value FROM json_each(?))");
        statement.bind(1, keysAsJSON(owners));
        while (statement.step()) {
            auto elements = Impl::unpacked(list, statement.column(1));
            if (!elements.empty())
                lists[statement.columnInt(0)] = std::move(elements);
        }
        return lists;
    }
    // The keys travel as one bound JSON array, never as SQL text.
    auto statement = impl_->connection->prepare(
        "SELECT " + sqlName(list.ownerColumn) + ", " + sqlName(list.targetColumn) + " FROM " + sqlName(list.joinTable) +
        " WHERE " + sqlName(list.ownerColumn) + " IN (SELECT value FROM json_each(?)) ORDER BY " +
        sqlName(list.ownerColumn) + ", \"position\"");
    statement.bind(1, keysAsJSON(owners));
    while (statement.step())
        lists[statement.columnInt(0)].push_back(statement.columnInt(1));
    return lists;
}

std::unordered_map<ObjectKey, std::int64_t> Database::listHolderCounts(const ClassSchema& owner, std::string_view name,
                                                                       const std::vector<ObjectKey>& owners,
                                                                       const std::vector<ObjectKey>& targets)
{
    impl_->checkThread();
    const ListSchema& list = listNamed(owner, name);
    std::unordered_map<ObjectKey, std::int64_t> counts;
    if (owners.empty() || targets.empty())
        return counts;
    if (list.packed) {
        std::vector<ObjectKey> wanted(targets);
        std::sort(wanted.begin(), wanted.end());
        auto statement = impl_->connection->prepare(
            "SELECT j." + sqlName(list.targetColumn) + " FROM " + sqlName(list.joinTable) + " AS j JOIN " +
            sqlName(owner.table) + " AS o ON o." + sqlName(keyColumn) + " = j." + sqlName(list.ownerColumn) +
            " WHERE j." + sqlName(list.ownerColumn) + " IN (SELECT value FROM json_each(?))");
        statement.bind(1, keysAsJSON(owners));
        while (statement.step()) {
            auto elements = Impl::unpacked(list, statement.column(0));
            std::sort(elements.begin(), elements.end());
            elements.erase(std::unique(elements.begin(), elements.end()), elements.end());
            for (ObjectKey element : elements)
                if (std::binary_search(wanted.begin(), wanted.end(), element))
                    ++counts[element];
        }
        return counts;
    }
    const std::string ownerColumn = "j." + sqlName(list.ownerColumn);
    const std::string targetColumn = "j." + sqlName(list.targetColumn);
    // The owners' rows through the join table's key (owner first), grouped by
    // target; entries of owners no longer stored (a file changed without its
    // foreign keys) are not counted.
    auto statement = impl_->connection->prepare(
        "SELECT " + targetColumn + ", count(DISTINCT " + ownerColumn + ") FROM " + sqlName(list.joinTable) +
        " AS j JOIN " + sqlName(owner.table) + " AS o ON o." + sqlName(keyColumn) + " = " + ownerColumn +
        " WHERE " + ownerColumn + " IN (SELECT value FROM json_each(?)) AND " + targetColumn +
        " IN (SELECT value FROM json_each(?)) GROUP BY " + targetColumn);
    statement.bind(1, keysAsJSON(owners));
    statement.bind(2, keysAsJSON(targets));
    while (statement.step())
        counts.emplace(statement.columnInt(0), statement.columnInt(1));
    return counts;
}

std::vector<Database::KeyedRow> Database::listRows(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey)
{
    impl_->checkThread();
    const ListSchema& list = listNamed(owner, name);
    const ClassSchema& target = LibrarySchema::shared().classNamed(list.targetClass);
    if (list.packed) {
        const auto elements = impl_->packedElements(list, ownerKey);
        std::unordered_map<ObjectKey, StoredRow> found;
        auto statement = impl_->connection->prepare("SELECT " + selectList(target, "t") + " FROM " +
                                                    sqlName(target.table) + " AS t WHERE t." + sqlName(keyColumn) +
                                                    " IN (SELECT value FROM json_each(?))");
        statement.bind(1, keysAsJSON(elements));
        while (statement.step()) {
            StoredRow row;
            for (std::size_t i = 0; i < target.columns.size(); ++i)
                row.push_back(statement.column(static_cast<int>(i) + 1));
            found.emplace(statement.columnInt(0), std::move(row));
        }
        std::vector<KeyedRow> rows;
        for (ObjectKey element : elements)
            if (auto row = found.find(element); row != found.end())
                rows.push_back({element, row->second});
        return rows;
    }
    auto statement = impl_->connection->prepare(
        "SELECT " + selectList(target, "t") + " FROM " + sqlName(list.joinTable) + " AS j JOIN " +
        sqlName(target.table) + " AS t ON t." + sqlName(keyColumn) + " = j." + sqlName(list.targetColumn) + " WHERE j." +
        sqlName(list.ownerColumn) + " = ? ORDER BY j.\"position\"");
    statement.bind(1, ownerKey);
    std::vector<KeyedRow> rows;
    while (statement.step()) {
        KeyedRow row{statement.columnInt(0), {}};
        for (std::size_t i = 0; i < target.columns.size(); ++i)
            row.row.push_back(statement.column(static_cast<int>(i) + 1));
        rows.push_back(std::move(row));
    }
    return rows;
}

void Database::listAppend(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey,
                          const std::vector<ObjectKey>& targets)
{
    listAppendMany(owner, name, {ListAppend{ownerKey, targets}});
}

void Database::listAppendMany(const ClassSchema& owner, std::string_view name, const std::vector<ListAppend>& appends)
{
    impl_->requireWrite();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed) {
        impl_->appendToPacked(list, appends);
        return;
    }
    const std::string table = sqlName(list.joinTable), ownerColumn = sqlName(list.ownerColumn);

    // Where each owner's list ends: one statement for all of them, through the
    // table's key (an import appends to the lists of hundreds of new faces).
    std::unordered_map<ObjectKey, std::int64_t> nextPositions;
    std::vector<ObjectKey> owners;
    std::size_t rowCount = 0;
    for (const auto& append : appends) {
        rowCount += append.targets.size();
        if (!append.targets.empty() && nextPositions.try_emplace(append.owner, 0).second)
            owners.push_back(append.owner);
    }
    if (owners.empty())
        return;
    if (owners.size() == 1) {
        auto statement = impl_->connection->prepare("SELECT coalesce(max(\"position\") + 1, 0) FROM " + table +
                                                    " WHERE " + ownerColumn + " = ?");
        statement.bind(1, owners.front());
        statement.step();
        nextPositions[owners.front()] = statement.columnInt(0);
    } else {
        auto statement = impl_->connection->prepare("SELECT " + ownerColumn + ", max(\"position\") + 1 FROM " + table +
                                                    " WHERE " + ownerColumn +
                                                    " IN (SELECT value FROM json_each(?)) GROUP BY " + ownerColumn);
        statement.bind(1, keysAsJSON(owners));
        while (statement.step())
            nextPositions[statement.columnInt(0)] = statement.columnInt(1);
    }

    struct Row {
        ObjectKey owner;
        ObjectKey target;
        std::int64_t position;
    };
    std::vector<Row> rows;
    rows.reserve(rowCount);
    // Whether each row is to be recorded: not those of owners this write inserted (see ChangeSet).
    std::vector<bool> recorded;
    recorded.reserve(rowCount);
    std::size_t recordedCount = 0;
    for (const auto& append : appends) {
        if (append.targets.empty())
            continue;
        std::int64_t& next = nextPositions[append.owner];
        const bool record = !impl_->changes.wasInserted(list.ownerClass, append.owner);
        for (ObjectKey target : append.targets) {
            rows.push_back({append.owner, target, next++});
            recorded.push_back(record);
        }
        if (record)
            recordedCount += append.targets.size();
    }

    // Rows go in statements of a few fixed sizes, so that each is prepared
    // once per connection and reused for the rest of its life: 256 rows, then
    // powers of two for the rest.
    impl_->changes.reserveLists(recordedCount);
    constexpr std::size_t chunk = 256;
    const std::string insert =
        "INSERT INTO " + table + " (" + ownerColumn + ", " + sqlName(list.targetColumn) + ", \"position\") VALUES ";
    std::size_t done = 0;
    while (done < rows.size()) {
        const std::size_t left = rows.size() - done;
        const std::size_t count = left >= chunk ? chunk : std::bit_floor(left);
        std::string sql = insert;
        sql.reserve(insert.size() + 8 * count);
        for (std::size_t i = 0; i < count; ++i)
            sql += i ? ",(?,?,?)" : "(?,?,?)";
        auto statement = impl_->connection->prepare(sql);
        for (std::size_t i = 0; i < count; ++i) {
            const Row& row = rows[done + i];
            const int first = static_cast<int>(3 * i) + 1;
            statement.bindInteger(first, row.owner);
            statement.bindInteger(first + 1, row.target);
            statement.bindInteger(first + 2, row.position);
        }
        try {
            impl_->runChange(statement);
        } catch (const glyphora::Error<DbError>& error) {
            if (error.code != DbError::constraintViolation)
                throw;
            break; // SQLite undid the statement; the rest goes row by row
        }
        for (std::size_t i = done; i < done + count; ++i)
            if (recorded[i])
                impl_->changes.recordList(list.ownerClass, list.name, rows[i].owner, rows[i].target);
        done += count;
    }
    for (; done < rows.size(); ++done) {
        auto statement = impl_->connection->prepare(insert + "(?,?,?)");
        statement.bind({rows[done].owner, rows[done].target, rows[done].position});
        impl_->runChange(statement);
        if (recorded[done])
            impl_->changes.recordList(list.ownerClass, list.name, rows[done].owner, rows[done].target);
    }
}

void Database::listInsert(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey, std::size_t index,
                          ObjectKey target)
{
    impl_->requireWrite();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed) {
        auto elements = impl_->packedElements(list, ownerKey);
        if (index > elements.size())
            raise(DbError::indexOutOfRange, "position " + std::to_string(index) + " beyond a list of " +
                                              std::to_string(elements.size()));
        impl_->requireStoredTargets(list, {target});
        elements.insert(elements.begin() + static_cast<std::ptrdiff_t>(index), target);
        impl_->setPackedElements(list, ownerKey, elements);
        // The new element and those it moved up, as a list of rows reports them.
        impl_->recordElements(list, ownerKey,
                              std::vector<ObjectKey>(elements.begin() + static_cast<std::ptrdiff_t>(index),
                                                     elements.end()));
        return;
    }
    const std::string table = sqlName(list.joinTable), ownerColumn = sqlName(list.ownerColumn);
    std::vector<std::int64_t> positions;
    {
        auto statement = impl_->connection->prepare("SELECT \"position\" FROM " + table + " WHERE " + ownerColumn +
                                                    " = ? ORDER BY \"position\"");
        statement.bind(1, ownerKey);
        while (statement.step())
            positions.push_back(statement.columnInt(0));
    }
    if (index > positions.size())
        raise(DbError::indexOutOfRange, "position " + std::to_string(index) + " beyond a list of " +
                                          std::to_string(positions.size()));
    if (index == positions.size()) {
        listAppend(owner, name, ownerKey, {target});
        return;
    }
    const std::int64_t position = positions[index];
    // The elements from the position on move up one. Positions are unique and
    // SQLite checks that row by row, so they go below zero first, each to
    // -1 - its position, and then to their new places; only that second step
    // is reported (the join tables' update triggers pass over negative ones).
    auto away = impl_->connection->prepare("UPDATE " + table + " SET \"position\" = -1 - \"position\" WHERE " +
                                           ownerColumn + " = ? AND \"position\" >= ?");
    away.bind({ownerKey, position});
    impl_->runChange(away);
    auto back = impl_->connection->prepare("UPDATE " + table + " SET \"position\" = -\"position\" WHERE " +
                                           ownerColumn + " = ? AND \"position\" < 0");
    back.bind(1, ownerKey);
    impl_->runChange(back);
    auto insert = impl_->connection->prepare("INSERT INTO " + table + " (" + ownerColumn + ", " +
                                             sqlName(list.targetColumn) + ", \"position\") VALUES (?, ?, ?)");
    insert.bind({ownerKey, target, position});
    impl_->runChange(insert);
    impl_->recordInserted(list, ownerKey, {target});
}

void Database::listRemoveAt(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey, std::size_t index)
{
    impl_->requireWrite();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed) {
        auto elements = impl_->packedElements(list, ownerKey);
        if (index >= elements.size())
            raise(DbError::indexOutOfRange, "no element at position " + std::to_string(index));
        const ObjectKey removed = elements[index];
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(index));
        impl_->setPackedElements(list, ownerKey, elements);
        impl_->recordElements(list, ownerKey, {removed});
        return;
    }
    const std::string table = sqlName(list.joinTable);
    std::optional<std::int64_t> position;
    {
        auto statement = impl_->connection->prepare("SELECT \"position\" FROM " + table + " WHERE " +
                                                    sqlName(list.ownerColumn) +
                                                    " = ? ORDER BY \"position\" LIMIT 1 OFFSET ?");
        statement.bind({ownerKey, static_cast<std::int64_t>(index)});
        if (statement.step())
            position = statement.columnInt(0);
    }
    if (!position)
        raise(DbError::indexOutOfRange, "no element at position " + std::to_string(index));
    auto statement = impl_->connection->prepare("DELETE FROM " + table + " WHERE " + sqlName(list.ownerColumn) +
                                                " = ? AND \"position\" = ?");
    statement.bind({ownerKey, *position});
    impl_->runChange(statement);
}

void Database::listRemoveFromEvery(const ClassSchema& owner, std::string_view name, ObjectKey target)
{
    impl_->requireWrite();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed) {
        std::vector<std::pair<ObjectKey, std::vector<ObjectKey>>> holders;
        {
            auto statement = impl_->connection->prepare(
                "SELECT " + sqlName(list.ownerColumn) + ", " + sqlName(list.targetColumn) + " FROM " +
                sqlName(list.joinTable) + " WHERE " + packedkeys::containFunction + "(" + sqlName(list.targetColumn) +
                ", ?)");
            statement.bind(1, target);
            while (statement.step())
                holders.emplace_back(statement.columnInt(0), Impl::unpacked(list, statement.column(1)));
        }
        for (auto& [holder, elements] : holders) {
            std::erase(elements, target);
            impl_->setPackedElements(list, holder, elements);
            impl_->recordElements(list, holder, {target});
        }
        return;
    }
    auto statement = impl_->connection->prepare("DELETE FROM " + sqlName(list.joinTable) + " WHERE " +
                                                sqlName(list.targetColumn) + " = ?");
    statement.bind(1, target);
    impl_->runChange(statement);
}

void Database::listRemoveTarget(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey, ObjectKey target)
{
    impl_->requireWrite();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed) {
        auto elements = impl_->packedElements(list, ownerKey);
        if (std::erase(elements, target) == 0)
            return;
        impl_->setPackedElements(list, ownerKey, elements);
        impl_->recordElements(list, ownerKey, {target});
        return;
    }
    auto statement = impl_->connection->prepare("DELETE FROM " + sqlName(list.joinTable) + " WHERE " +
                                                sqlName(list.ownerColumn) + " = ? AND " + sqlName(list.targetColumn) +
                                                " = ?");
    statement.bind({ownerKey, target});
    impl_->runChange(statement);
}

void Database::listClear(const ClassSchema& owner, std::string_view name, ObjectKey ownerKey)
{
    impl_->requireWrite();
    const ListSchema& list = listNamed(owner, name);
    if (list.packed) {
        const auto elements = impl_->packedElements(list, ownerKey);
        if (elements.empty())
            return;
        impl_->setPackedElements(list, ownerKey, {});
        impl_->recordElements(list, ownerKey, elements);
        return;
    }
    auto statement = impl_->connection->prepare("DELETE FROM " + sqlName(list.joinTable) + " WHERE " +
                                                sqlName(list.ownerColumn) + " = ?");
    statement.bind(1, ownerKey);
    impl_->runChange(statement);
}


void Database::Impl::appendToPacked(const ListSchema& list, const std::vector<ListAppend>& appends)
{
    // Each owner's list as it is: one statement for all of them (an import
    // appends to the lists of hundreds of new faces, which have none yet).
    std::unordered_map<ObjectKey, std::vector<ObjectKey>> elements;
    std::vector<ObjectKey> owners, targets;
    for (const auto& append : appends) {
        if (append.targets.empty())
            continue;
        if (elements.try_emplace(append.owner).second)
            owners.push_back(append.owner);
        targets.insert(targets.end(), append.targets.begin(), append.targets.end());
    }
    if (owners.empty())
        return;
    requireStoredTargets(list, std::move(targets));
    {
        auto statement = connection->prepare(
            "SELECT " + sqlName(list.ownerColumn) + ", " + sqlName(list.targetColumn) + " FROM " +
            sqlName(list.joinTable) + " WHERE " + sqlName(list.ownerColumn) + " IN (SELECT value FROM json_each(?))");
        statement.bind(1, keysAsJSON(owners));
        while (statement.step())
            elements[statement.columnInt(0)] = Impl::unpacked(list, statement.column(1));
    }
    for (const auto& append : appends) {
        auto& ownerList = elements[append.owner];
        ownerList.insert(ownerList.end(), append.targets.begin(), append.targets.end());
    }
    for (ObjectKey owner : owners)
        setPackedElements(list, owner, elements[owner]);
    for (const auto& append : appends)
        recordElements(list, append.owner, append.targets);
}

// --- Back links

std::vector<Database::KeyedRow> Database::backLinkRows(const ClassSchema& target, std::string_view name,
                                                       ObjectKey targetKey, bool withValues)
{
    impl_->checkThread();
    const BackLinkSchema* backLink = target.backLink(name);
    if (!backLink)
        raise(DbError::invalidQuery, target.name + " has no back link " + std::string(name));
    const ClassSchema& source = LibrarySchema::shared().classNamed(backLink->sourceClass);
    auto statement = impl_->connection->prepare(backLinkQuery(source, *backLink, withValues, "= ?", false));
    statement.bind(1, targetKey);
    std::vector<KeyedRow> rows;
    while (statement.step()) {
        KeyedRow row{statement.columnInt(0), {}};
        if (withValues)
            for (std::size_t i = 0; i < source.columns.size(); ++i)
                row.row.push_back(statement.column(static_cast<int>(i) + 1));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::unordered_map<ObjectKey, std::vector<Database::KeyedRow>>
Database::backLinkRowsOf(const ClassSchema& target, std::string_view name, const std::vector<ObjectKey>& targetKeys,
                         bool withValues)
{
    impl_->checkThread();
    const BackLinkSchema* backLink = target.backLink(name);
    if (!backLink)
        raise(DbError::invalidQuery, target.name + " has no back link " + std::string(name));
    std::unordered_map<ObjectKey, std::vector<KeyedRow>> rows;
    if (targetKeys.empty())
        return rows;
    const ClassSchema& source = LibrarySchema::shared().classNamed(backLink->sourceClass);
    // The same rows and order as backLinkRows() for each target, the target's
    // key last; the keys travel as one bound JSON array, never as SQL text.
    auto statement = impl_->connection->prepare(
        backLinkQuery(source, *backLink, withValues, "IN (SELECT value FROM json_each(?))", true));
    statement.bind(1, keysAsJSON(targetKeys));
    const int targetAt = withValues ? static_cast<int>(source.columns.size()) + 1 : 1;
    while (statement.step()) {
        KeyedRow row{statement.columnInt(0), {}};
        if (withValues)
            for (std::size_t i = 0; i < source.columns.size(); ++i)
                row.row.push_back(statement.column(static_cast<int>(i) + 1));
        rows[statement.columnInt(targetAt)].push_back(std::move(row));
    }
    return rows;
}

std::int64_t Database::countDanglingBackLinks(const ClassSchema& target, std::string_view name, ObjectKey targetKey)
{
    impl_->checkThread();
    const BackLinkSchema* backLink = target.backLink(name);
    if (!backLink)
        raise(DbError::invalidQuery, target.name + " has no back link " + std::string(name));
    if (!backLink->viaList)
        return 0;
    const ClassSchema& source = LibrarySchema::shared().classNamed(backLink->sourceClass);
    const ListSchema& list = listNamed(source, backLink->sourceProperty);
    auto statement = impl_->connection->prepare(
        "SELECT count(*) FROM " + sqlName(list.joinTable) + " AS j WHERE j." + sqlName(list.targetColumn) +
        " = ? AND NOT EXISTS (SELECT 1 FROM " + sqlName(source.table) + " AS o WHERE o." + sqlName(keyColumn) +
        " = j." + sqlName(list.ownerColumn) + ")");
    statement.bind(1, targetKey);
    statement.step();
    return statement.columnInt(0);
}

} // namespace glyphora
