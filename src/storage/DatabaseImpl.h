#pragma once
// The private parts of Database shared by the files that define it: the
// state behind one instance (Database::Impl) and the pieces of SQL every part
// of the store builds its statements from. Included by storage/Database*.cpp
// only.
//
// Database's members are defined by concern:
//   DatabaseConnection.cpp   opening an instance per file and thread, the
//                            connection's change hooks and SQL functions,
//                            live collections and the notifier
//   DatabaseSchema.cpp       the file's checks before SQLite opens it, its
//                            schema made, reconciled or migrated (setUp)
//   DatabaseWrites.cpp       write transactions, what runs after a commit,
//                            deletion marks; inserting, updating and deleting rows
//   DatabaseSearchIndex.cpp  pausing and resuming a class's word search index
//   DatabaseReads.cpp        rows read by key or predicate, counts, back links
//   DatabaseKeys.cpp         keys found by primary key, by predicate in an
//                            order (walking the order's index), per predicate
//   DatabaseLists.cpp        lists: their join tables and their packed form

#include "foundation/Error.h"
#include "storage/ChangeSet.h"
#include "storage/Database.h"
#include "storage/FileIntegrity.h"
#include "storage/LibrarySchema.h"
#include "storage/PackedKeys.h"
#include "storage/PredicateCompiler.h"
#include "storage/Sqlite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace glyphora {

namespace databasesql {

inline const std::string keyColumn(LibrarySchema::keyColumn);

// Keys travel to json_each() as one JSON array of integers.
inline std::string keysAsJSON(const std::vector<ObjectKey>& keys)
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
inline std::string selectList(const ClassSchema& cls, const std::string& alias, bool withValues = true)
{
    std::string sql = alias + "." + sqlName(keyColumn);
    if (withValues)
        for (const auto& column : cls.columns)
            sql += ", " + boundedRead(alias + "." + sqlName(column.name), column);
    return sql;
}

// A row as the store writes it: every text cut to its column's bound.
inline StoredRow boundedRow(const ClassSchema& cls, const StoredRow& row)
{
    StoredRow bounded;
    bounded.reserve(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        bounded.push_back(i < cls.columns.size() ? boundedValue(row[i], cls.columns[i]) : row[i]);
    return bounded;
}

inline const ListSchema& listNamed(const ClassSchema& owner, std::string_view name)
{
    if (const ListSchema* list = owner.list(name))
        return *list;
    raise(Database::DatabaseError::invalidQuery, owner.name + " has no list " + std::string(name));
}

} // namespace databasesql

struct Database::Impl {
    DatabaseConfiguration configuration;
    std::filesystem::path file;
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

    // Whether this connection's list triggers are installed (installListTriggers).
    bool listTriggers = false;
    // close() has ended the connection.
    bool closed = false;

    // DatabaseConnection.cpp
    ~Impl();
    // Stops the notifier thread and closes the connection (see closeForExit).
    void close();
    // What the end of the connection needs first: a check under way ended
    // when this is the file's last connection, a refused or damaged file left
    // with its log as it is.
    void prepareClose();

    void checkThread() const
    {
        if (std::this_thread::get_id() != owner)
            raise(DatabaseError::wrongThread, "the library store of another thread was used");
        if (closed)
            raise(DatabaseError::openFailed, "the library store was closed");
    }

    // Change capture and the SQL functions of this connection.
    void installHooks();
    // The triggers that report changes to the join tables. They are TEMP: they
    // live with the connection and never touch the file. Only this
    // connection's own writes fire them, so they are made by its first write:
    // most connections, opened by a worker for a few reads, never write.
    void installListTriggers();
    // boundedFunction(value, maxCodePoints), which every read of a row's text
    // goes through, on a connection.
    static void installBoundedText(sqlite::Connection& connection);
    static void rowChanged(void* self, int operation, const char* database, const char* table, sqlite3_int64 rowid);
    // glyphora_list_changed(list, owner, target), called by the join tables' triggers.
    static void listChanged(sqlite3_context* context, int, sqlite3_value** arguments);

    // DatabaseWrites.cpp
    void requireWrite() const
    {
        checkThread();
        if (!transaction || !transaction->isOpen())
            raise(DatabaseError::notInWriteTransaction, "a change outside a write transaction");
        if (!connection->isInTransaction())
            raise(DatabaseError::sqliteFailure, "SQLite ended the write transaction after an error");
    }

    // Runs a changing statement; what a failed statement recorded is forgotten
    // with the statement's own changes.
    void runChange(sqlite::Statement& statement);

    // DatabaseSearchIndex.cpp
    // Moves what the search tables' triggers queued into the search tables,
    // in the order it was queued, and empties the queues: before a write
    // commits, and before a read inside it that may look words up.
    void flushSearchIndexes();
    // flushSearchIndexes() when this instance is inside its write transaction
    // and its triggers have queued something since the last one.
    void flushSearchIndexesInWrite()
    {
        if (searchQueued && transaction && transaction->isOpen() && connection->isInTransaction())
            flushSearchIndexes();
    }
    // A search table's trigger has queued a change (seen by rowChanged).
    bool searchQueued = false;

    // DatabaseLists.cpp
    // Records the elements that a statement which ran has inserted into a list, in their order.
    void recordInserted(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets);
    // Records elements that a change of a packed list added to or took from
    // an owner's list (a packed list has no triggers: its changes are its
    // rows', not its elements').
    void recordElements(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets)
    {
        recordInserted(list, owner, targets);
    }
    // The elements of a packed list's row; a value that is no packed list is damage.
    static std::vector<ObjectKey> unpacked(const ListSchema& list, const StoredValue& value);
    std::vector<ObjectKey> packedElements(const ListSchema& list, ObjectKey owner);
    // Writes an owner's whole packed list; an empty list has no row.
    void setPackedElements(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets);
    // A packed list's elements have no foreign keys: a target that is not
    // stored is refused here, as the join table's key refuses it.
    void requireStoredTargets(const ListSchema& list, std::vector<ObjectKey> targets);
    // Takes deleted objects out of every packed list that holds them, as the
    // join tables' foreign keys take them out of the other lists.
    void removeFromPackedLists(const ClassSchema& cls, const std::vector<ObjectKey>& deleted);
    void appendToPacked(const ListSchema& list, const std::vector<ListAppend>& appends);
    // Whether a packed list holds objects of the class.
    bool packedListsHold(const ClassSchema& cls) const
    {
        return std::any_of(lists.begin(), lists.end(),
                           [&](const ListSchema* list) { return list->packed && list->targetClass == cls.name; });
    }
};

} // namespace glyphora
