#pragma once
// The thin layer over the SQLite C API that the store stands on: a connection,
// a prepared statement with bound parameters, and a write transaction, each
// owning its handle. Failures are thrown as Database::DatabaseError with a
// text that tells a user what went wrong and never quotes SQL; the log keeps
// SQLite's code, its message and the statement.
// Used only inside src/storage; the SQLite header itself stays in Sqlite.cpp.

#include "storage/StoredObject.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace glyphora::sqlite {

class Connection;

// A prepared statement. Statements taken from a connection's cache go back to
// it, reset and unbound, when the handle is destroyed.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // Binds values to the parameters first, first + 1, ... (1-based).
    void bind(const std::vector<StoredValue>& values, int first = 1);
    void bind(int index, const StoredValue& value);
    void bindInteger(int index, std::int64_t value);
    // Steps once; true when a row is ready.
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();
    int columnCount() const;
    StoredValue column(int index) const;
    std::int64_t columnInt(int index) const;

private:
    friend class Connection;
    struct CacheEntry {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    Statement(Connection& connection, sqlite3_stmt* statement, CacheEntry* entry);

    Connection* connection_;
    sqlite3_stmt* statement_;
    CacheEntry* entry_; // null for a statement of its own, finalized on destruction
};

class Connection {
public:
    enum class Mode { readOnly, readWriteCreate };

    Connection(const std::filesystem::path& file, Mode mode);
    ~Connection();
    // Waits until no connection is open in the process any more, on any
    // thread, or until the deadline; true when none is.
    static bool waitUntilAllClosed(std::chrono::steady_clock::time_point deadline);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }

    // A statement for the SQL text; the same text reuses one prepared statement.
    Statement prepare(std::string_view sql);
    // Runs SQL without parameters (one or more statements).
    void execute(std::string_view sql);
    // The single value of a query without parameters, e.g. "PRAGMA user_version".
    StoredValue queryValue(std::string_view sql);

    void setBusyTimeout(std::chrono::milliseconds timeout);
    // True when SQLite opened the file for reading only: it could not open it for writing.
    bool isReadOnly() const;
    ObjectKey lastInsertKey() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    // True while a transaction is open (SQLite is not in autocommit mode).
    bool isInTransaction() const;
    // A number that changes whenever the file's content changes, by this
    // connection's commits or another's; inside a read transaction, that of
    // its snapshot. Two equal numbers of one connection mean the same content.
    std::uint32_t dataVersion() const;

    // Throws the error that SQLite's result code stands for, with the text of
    // its cause; the log keeps the code, SQLite's message and context (the
    // statement or step that failed). A failed constraint is not logged: its
    // callers expect some.
    [[noreturn]] void fail(int resultCode, std::string_view context) const;
    void check(int resultCode, std::string_view context) const;

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Statement::CacheEntry>> cache_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isOpen() const { return open_; }

private:
    Connection& connection_;
    bool open_ = false;
};

// BEGIN (deferred) on construction and its end on destruction: reads in
// between see one snapshot of the file.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& connection_;
};

} // namespace glyphora::sqlite

namespace glyphora::sqlite {

// The failures of the library file that a user is told of.
enum class Failure {
    damaged,           // Database::DatabaseError::damaged
    fileNotWritable,   // notWritable
    folderNotWritable, // notWritable
    diskFull,          // diskFull
    cannotOpen,        // openFailed
    notALibrary,       // openFailed: another program's database
    notAFile,          // openFailed: a folder, a pipe, a device... in the library file's place
    readWriteError,    // sqliteFailure: the system failed to read or write the file
    busy,              // busy
    failed,            // sqliteFailure: any other failure
};
// Throws the failure as its Database::DatabaseError with its user text.
[[noreturn]] void raiseFailure(Failure failure);

// Receives SQLite's own log messages (its result code and text) from any
// thread. SQLite's log is configured once, before the first connection of the
// process opens; the handler may be changed at any time. It must not call SQLite.
void setLogHandler(std::function<void(int resultCode, const std::string& message)> handler);

} // namespace glyphora::sqlite
