// Database: what the opening of a file checks before SQLite opens it, and
// its schema made, reconciled or migrated (setUp).

#include "storage/DatabaseImpl.h"

#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextBounds.h"
#include "storage/LibraryRepairs.h"
#include "storage/ManagedTag.h"
#include "storage/SchemaMigration.h"
#include "base/paths/FileKind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>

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

// The file's tables with their columns, its indexes and its triggers.
struct FileSchema {
    std::map<std::string, std::set<std::string>> tables;
    std::set<std::string> indexes;
    std::set<std::string> triggers;
};

FileSchema fileSchema(sqlite::Connection& connection)
{
    FileSchema schema;
    {
        auto statement =
            connection.prepare("SELECT type, name FROM sqlite_schema WHERE type IN ('table', 'index', 'trigger')");
        while (statement.step()) {
            auto type = std::get<std::string>(statement.column(0));
            auto name = std::get<std::string>(statement.column(1));
            if (type == "table")
                schema.tables[name];
            else if (type == "index")
                schema.indexes.insert(name);
            else
                schema.triggers.insert(name);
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
    return LibrarySchema::shared().reconcileStatements(schema.tables, schema.indexes, schema.triggers);
}

// A trigger, view or index of a file, as SQLite keeps it.
struct SchemaObject {
    std::string type;
    std::string name;
    std::string table;
    std::string sql;
};

// The file's triggers, views and indexes; not the indexes SQLite makes for
// its own use (of unique columns and keys), which have no SQL.
std::vector<SchemaObject> schemaObjects(sqlite::Connection& connection)
{
    std::vector<SchemaObject> objects;
    auto statement = connection.prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema "
                                        "WHERE type IN ('trigger', 'view', 'index') AND sql IS NOT NULL");
    while (statement.step()) {
        auto text = [&](int column) {
            const StoredValue value = statement.column(column);
            const auto* found = std::get_if<std::string>(&value);
            return found ? *found : std::string();
        };
        objects.push_back({text(0), text(1), text(2), text(3)});
    }
    return objects;
}

// The triggers, views and indexes that the schema makes, by name, as SQLite
// keeps them (it keeps the text of a CREATE statement in a form of its own:
// the schema is made once in memory and read back).
const std::map<std::string, SchemaObject>& definedObjects()
{
    static const std::map<std::string, SchemaObject> defined = [] {
        sqlite::Connection memory(":memory:", sqlite::Connection::Mode::readWriteCreate);
        for (const auto& sql : LibrarySchema::shared().creationStatements())
            memory.execute(sql);
        std::map<std::string, SchemaObject> byName;
        for (auto& object : schemaObjects(memory))
            byName.emplace(object.name, std::move(object));
        return byName;
    }();
    return defined;
}

// Whether an object that the schema does not define (or defines otherwise)
// is one that an earlier version of the program made under its names: a
// trigger of a name the schema has, or an index named after one of the
// schema's tables, on that table.
bool madeByAnEarlierVersion(const SchemaObject& object)
{
    if (object.type == "trigger") {
        const auto found = definedObjects().find(object.name);
        return found != definedObjects().end() && found->second.type == "trigger" &&
               found->second.table == object.table;
    }
    if (object.type != "index" || !object.name.starts_with(object.table + "_"))
        return false;
    const LibrarySchema& schema = LibrarySchema::shared();
    const auto lists = schema.lists();
    return schema.classForTable(object.table) != nullptr ||
           std::any_of(lists.begin(), lists.end(), [&](const ListSchema* list) { return list->joinTable == object.table; });
}

// A trigger, view or index of the file that the schema does not define as
// the file has it. `foreign` when no version of the program made it: it came
// from another program or tool, or with the file from elsewhere.
struct StrayObject {
    SchemaObject object;
    bool foreign = true;
};

// The file's triggers, views and indexes that the schema does not define, or
// defines otherwise. In a file of the current version each of them is
// foreign; in an older one, what that version made under the schema's names
// is replaced without being called foreign.
std::vector<StrayObject> strayObjects(sqlite::Connection& connection, std::int64_t fileVersion)
{
    std::vector<StrayObject> strays;
    const auto& defined = definedObjects();
    for (auto& object : schemaObjects(connection)) {
        const auto found = defined.find(object.name);
        if (found != defined.end() && found->second.type == object.type && found->second.table == object.table &&
            found->second.sql == object.sql)
            continue;
        const bool older = fileVersion < LibrarySchema::version && madeByAnEarlierVersion(object);
        strays.push_back({std::move(object), !older});
    }
    return strays;
}

// Takes the stray objects out of the file, inside the opening's write
// transaction and before anything else in it writes: a trigger would run
// inside the program's own writes, the migration's among them. The foreign
// ones are logged with their SQL (cut to a name's bound), so that what was
// taken out can be seen, and recorded for the user to be told.
void removeStrayObjects(sqlite::Connection& connection, const fs::path& file, const std::vector<StrayObject>& strays)
{
    std::vector<LibraryRepairs::Removed> removed;
    for (const auto& stray : strays) {
        const std::string kind = stray.object.type == "trigger" ? "TRIGGER"
                                 : stray.object.type == "view"  ? "VIEW"
                                                                : "INDEX";
        connection.execute("DROP " + kind + " IF EXISTS " + sqlName(stray.object.name));
        if (!stray.foreign) {
            Logger::info({"Replaced what an earlier version made in the library", stray.object.type,
                          stray.object.name});
            continue;
        }
        Logger::warning({"Removed from the library what the program did not make", file.string(), stray.object.type,
                         stray.object.name, std::string(textbounds::cut(stray.object.sql, textbounds::path))});
        removed.push_back({file, stray.object.type, stray.object.name});
    }
    if (!removed.empty())
        LibraryRepairs::record(std::move(removed));
}

// Whether a search table's queue holds changes that a connection committed
// without moving them into the index: one of another program's, or one
// that did not go through the store.
bool hasQueuedSearchChanges(sqlite::Connection& connection)
{
    for (const auto& cls : LibrarySchema::shared().classes()) {
        const std::string queue = cls.searchQueueTable();
        if (queue.empty())
            continue;
        auto present = connection.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
        present.bind(1, queue);
        if (!present.step())
            continue;
        if (integerOf(connection.queryValue("SELECT EXISTS (SELECT 1 FROM " + sqlName(queue) + ")")) != 0)
            return true;
    }
    return false;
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

// Refuses a library that holds more tags than the program is made for: the
// sidebar, the tag menus and quick attach read every tag, and a library of a
// million tags written by another tool kept the window from coming up for
// minutes. Counted up to the bound only, so the check itself stays short.
void refuseTooManyTags(sqlite::Connection& connection, const fs::path& file)
{
    const std::string table = sqlName(ManagedTag::info.table);
    auto present = connection.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?");
    present.bind(1, std::string(ManagedTag::info.table));
    if (!present.step())
        return;
    auto count = connection.prepare("SELECT count(*) FROM (SELECT 1 FROM " + table + " LIMIT ?)");
    count.bindInteger(1, static_cast<std::int64_t>(ManagedTag::maxStoredTags) + 1);
    if (!count.step() || static_cast<std::size_t>(count.columnInt(0)) <= ManagedTag::maxStoredTags)
        return;
    Logger::error({"The library holds more tags than the program reads", file.string(), ManagedTag::maxStoredTags});
    raise(DbError::openFailed,
          tr("library.error.too-many-tags",
             "The library holds more than 100,000 tags, more than Glyphora can show. It was left as it is.",
             "The library file holds more tags than the program can show; it was not opened or changed"));
}

// What a user calls the rows of a table, for a refusal that names them.
std::string partOfLibrary(const std::string& table)
{
    if (table == "tag")
        return tr("library.part.tags", "its tags", "Where the library holds an over-long value: the tags");
    if (table == "font" || table == "font_language")
        return tr("library.part.fonts", "its fonts", "Where the library holds an over-long value: the fonts");
    if (table == "family")
        return tr("library.part.families", "its families", "Where the library holds an over-long value: the families");
    if (table == "bookmark")
        return tr("library.part.locations", "its font locations",
                  "Where the library holds an over-long value: the files and folders of its fonts");
    if (table == "missing")
        return tr("library.part.missing", "its missing fonts",
                  "Where the library holds an over-long value: the fonts it misses");
    return tr("library.part.other", "its records", "Where the library holds an over-long value: any other part");
}

// Whether a read of every value of the columns stays within SQLite's
// current length limit; false at the first value beyond it.
bool valuesWithinLimit(sqlite::Connection& connection, const std::string& table, const std::vector<std::string>& columns)
{
    std::string sql = "SELECT 1 FROM " + sqlName(table) + " WHERE ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        // The cast makes SQLite bring the value in: length() alone skips a blob's content.
        sql += (i ? " OR length(CAST(" : "length(CAST(") + sqlName(columns[i]) + " AS BLOB)) < 0";
    sqlite3_stmt* statement = nullptr;
    connection.check(sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr), sql);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc == SQLITE_TOOBIG)
        return false;
    if (rc != SQLITE_DONE)
        connection.fail(rc, sql);
    return true;
}

// Whether no row of the table is longer than the limit, told by the sizes
// SQLite keeps in the table's pages (its dbstat table), which it reads without
// bringing in the rows' values: no value of such a row can be over the limit.
// False when that cannot be told, so that the values are read.
bool rowsWithinLimit(sqlite::Connection& connection, const std::string& table)
{
    static constexpr const char* sql = "SELECT mx_payload FROM dbstat WHERE name = ? AND aggregate = TRUE";
    sqlite3_stmt* statement = nullptr;
    bool within = false;
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(statement, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
        within = sqlite3_column_int64(statement, 0) <= static_cast<sqlite3_int64>(textbounds::storedValueBytes);
    sqlite3_finalize(statement);
    return within;
}

// Refuses a library that holds a value longer than the program reads
// (textbounds::storedValueBytes) in a column the program reads: written by
// another tool or version, one such value made every read of its row slow.
// SQLite's length limit, lowered for the check alone, fails the read of such
// a value before the value is brought into memory, so the check costs one
// pass over the values that fit and next to nothing for one that does not;
// a table whose pages hold no row over the limit is not read at all.
void refuseOverlongValues(sqlite::Connection& connection, const fs::path& file, const FileSchema& schema)
{
    sqlite3* const handle = connection.handle();
    const int usual = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, static_cast<int>(textbounds::storedValueBytes));
    struct Restore {
        sqlite3* handle;
        int limit;
        ~Restore() { sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, limit); }
    } restore{handle, usual};

    std::vector<std::pair<std::string, std::vector<std::string>>> reads;
    for (const auto& cls : LibrarySchema::shared().classes()) {
        std::vector<std::string> columns;
        for (const auto& column : cls.columns) {
            if (column.kind != ValueKind::text && column.kind != ValueKind::data)
                continue;
            columns.push_back(column.name);
            if (column.folded)
                columns.push_back(column.foldedName());
        }
        reads.emplace_back(cls.table, std::move(columns));
        for (const auto& list : cls.lists)
            if (list.packed)
                reads.push_back({list.joinTable, {list.targetColumn}});
    }
    reads.push_back({std::string(LibrarySchema::valuesTable), {"name"}});

    for (auto& [table, wanted] : reads) {
        const auto found = schema.tables.find(table);
        if (found == schema.tables.end())
            continue;
        std::vector<std::string> columns;
        for (const auto& column : wanted)
            if (found->second.count(column))
                columns.push_back(column);
        if (columns.empty() || rowsWithinLimit(connection, table) || valuesWithinLimit(connection, table, columns))
            continue;
        std::string where = table;
        for (const auto& column : columns)
            if (!valuesWithinLimit(connection, table, {column})) {
                where += "." + column;
                break;
            }
        Logger::error({"The library holds a value longer than the program reads", file.string(), where,
                       textbounds::storedValueBytes});
        raise(DbError::openFailed,
              formatLocalized(tr("library.error.value-too-long",
                                 "The library holds a value of more than 4 MB in %@, more than Glyphora reads: "
                                 "another program or version may have written it. It was left as it is.",
                                 "The library file holds one text or data value longer than the program reads; it "
                                 "was not opened or changed. The parameter names the part, such as \"its tags\""),
                              {partOfLibrary(table)}));
    }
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

// Whether a file name is that of a copy made by copyBeforeMigration() of the
// file of this name.
bool isMigrationCopyOf(const std::string& name, const std::string& fileName)
{
    const std::string prefix = fileName + ".before-migration-";
    if (!name.starts_with(prefix))
        return false;
    // "<from>-<to>" or "<from>-<to>-<n>": numbers joined by single dashes.
    const std::string rest = name.substr(prefix.size());
    int numbers = 0;
    std::size_t at = 0;
    while (at <= rest.size()) {
        const std::size_t end = std::min(rest.find('-', at), rest.size());
        if (end == at || !std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(at),
                                      rest.begin() + static_cast<std::ptrdiff_t>(end),
                                      [](unsigned char c) { return std::isdigit(c) != 0; }))
            return false;
        ++numbers;
        at = end + 1;
    }
    return numbers == 2 || numbers == 3;
}

// Every migration keeps a copy of the library beside it: only the newest
// copiesKept of them stay (the one just made first among them), the older
// ones are removed. Only regular files of the copies' names are looked at.
void removeOlderMigrationCopies(const fs::path& file, const fs::path& kept)
{
    constexpr std::size_t copiesKept = 3;
    struct Copy {
        fs::file_time_type time;
        fs::path path;
    };
    std::vector<Copy> copies;
    std::error_code error;
    for (fs::directory_iterator entry(file.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path& path = entry->path();
        if (path == kept || !isMigrationCopyOf(path.filename().string(), file.filename().string()))
            continue;
        std::error_code statusError;
        if (!entry->is_regular_file(statusError) || entry->is_symlink(statusError))
            continue;
        const auto time = entry->last_write_time(statusError);
        if (!statusError)
            copies.push_back({time, path});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    std::vector<std::string> removed;
    for (std::size_t index = copiesKept - 1; index < copies.size(); ++index) {
        std::error_code removeError;
        if (fs::remove(copies[index].path, removeError))
            removed.push_back(copies[index].path.string());
        else if (removeError)
            Logger::warning({"Could not remove an older copy of the library", copies[index].path.string(),
                             removeError.message()});
    }
    if (!removed.empty())
        Logger::info({"Removed older copies of the library", kept.string(), removed});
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
    // Once per file and schema in the process: what the schema lacks, and
    // what the file holds that the schema does not make. At every opening:
    // changes of the search index that a writer left queued.
    const bool checked = state.isNew || CurrentSchemas::shared().isCurrent(impl.file, connection);
    const bool needsSchema = state.isNew || state.version < LibrarySchema::version ||
                             (!checked && (!missingSchema(connection).empty() ||
                                           !strayObjects(connection, state.version).empty())) ||
                             hasQueuedSearchChanges(connection);
    // Before anything is read or changed, and before the file's check, which
    // reads every page: once per file in the process.
    if (!state.isNew && !checked) {
        refuseTooManyTags(connection, impl.file);
        refuseOverlongValues(connection, impl.file, fileSchema(connection));
    }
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
        impl.integrity->checkInBackground(impl.configuration.busyTimeout);
        if (impl.integrity->verdict() == FileIntegrity::Verdict::damaged)
            sqlite::raiseFailure(sqlite::Failure::damaged);
    }
    if (!state.isNew && state.version < LibrarySchema::version) {
        // Before anything changes: the file must be what its version says,
        // and a copy of it is kept.
        refuseMismatchedShape(impl.configuration, impl.file, fileSchema(connection).tables, state.version);
        removeOlderMigrationCopies(impl.file, copyBeforeMigration(connection, impl.file, state.version));
    }
    if (needsSchema) {
        sqlite::Transaction transaction(connection);
        // Another connection may have set the file up while this one waited for the lock.
        state = inspect(connection);
        // First: no trigger the program did not make may run in the writes below.
        if (!state.isNew)
            removeStrayObjects(connection, impl.file, strayObjects(connection, state.version));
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
        impl.flushSearchIndexes();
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
