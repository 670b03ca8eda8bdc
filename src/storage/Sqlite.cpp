#include "storage/Sqlite.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Locks.h"
#include "foundation/Logger.h"
#include "storage/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace glyphora::sqlite {

namespace {

MutexProtected<std::function<void(int, const std::string&)>>& logHandler()
{
    static MutexProtected<std::function<void(int, const std::string&)>> handler;
    return handler;
}

void forwardLog(void*, int resultCode, const char* message)
{
    if (auto handler = logHandler().value())
        handler(resultCode, message ? message : "");
}

// SQLite takes its configuration only before it initialises, so this runs
// before the first connection opens.
void configureOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_LOG, forwardLog, nullptr);
        // Nothing reads SQLite's memory statistics; keeping them takes a global
        // lock around every allocation SQLite makes, thousands per import.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    });
}

// The failure that SQLite's result code stands for; systemError is the errno
// of the system call that failed, which tells a full disk and a write-protected
// file apart from other I/O errors.
Failure failureOf(int resultCode, int systemError)
{
    switch (resultCode & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Failure::damaged;
    case SQLITE_FULL: return Failure::diskFull;
    case SQLITE_READONLY:
        return resultCode == SQLITE_READONLY_DIRECTORY ? Failure::folderNotWritable : Failure::fileNotWritable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Failure::busy;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        switch (systemError) {
        case ENOSPC:
        case EDQUOT: return Failure::diskFull;
        case EROFS:
        case EACCES:
        case EPERM: return Failure::fileNotWritable;
        default: return (resultCode & 0xff) == SQLITE_CANTOPEN ? Failure::cannotOpen : Failure::readWriteError;
        }
    default: return Failure::failed;
    }
}

} // namespace

void raiseFailure(Failure failure)
{
    using DbError = Database::DatabaseError;
    switch (failure) {
    case Failure::damaged:
        raise(DbError::damaged, tr("library.error.damaged", "The library file is damaged.",
                                   "The library database file cannot be read: its content is corrupt."));
    case Failure::fileNotWritable:
        raise(DbError::notWritable, tr("library.error.file-not-writable", "The library file cannot be written.",
                                       "The library database file is write-protected."));
    case Failure::folderNotWritable:
        raise(DbError::notWritable,
              tr("library.error.folder-not-writable", "The library folder cannot be written.",
                 "The folder of the library database file is write-protected; the database keeps files beside it."));
    case Failure::diskFull:
        raise(DbError::diskFull, tr("library.error.disk-full", "The disk is full.",
                                    "The library database could not be changed: no space is left on its disk."));
    case Failure::cannotOpen:
        raise(DbError::openFailed, tr("library.error.cannot-open", "The library file cannot be opened.",
                                      "The library database file is missing or cannot be opened."));
    case Failure::notALibrary:
        raise(DbError::openFailed, tr("library.error.not-a-library", "The library file belongs to another program.",
                                      "The library database file is a database of another program."));
    case Failure::notAFile:
        raise(DbError::openFailed,
              tr("library.error.not-a-file", "The library is not a file: a folder, a pipe or a device is in its place.",
                 "Something other than a regular file (a folder, a named pipe, a device) is where the library "
                 "database file or one of the files beside it should be."));
    case Failure::readWriteError:
        raise(DbError::sqliteFailure,
              tr("library.error.read-write", "The library file could not be read or written.",
                 "The system reported an error while reading or writing the library database file."));
    case Failure::busy:
        raise(DbError::busy, tr("library.error.busy", "The library is busy: another program is changing it.",
                                "Another process kept the library database locked for too long."));
    case Failure::failed: break;
    }
    raise(DbError::sqliteFailure, tr("library.error.failed", "The library could not be read or changed.",
                                     "An unexpected error of the library database."));
}

void setLogHandler(std::function<void(int resultCode, const std::string& message)> handler)
{
    logHandler().setValue(std::move(handler));
}

// --- Statement

Statement::Statement(Connection& connection, sqlite3_stmt* statement, CacheEntry* entry)
    : connection_(&connection), statement_(statement), entry_(entry) {}

Statement::Statement(Statement&& other) noexcept
    : connection_(other.connection_), statement_(other.statement_), entry_(other.entry_)
{
    other.statement_ = nullptr;
    other.entry_ = nullptr;
}

Statement::~Statement()
{
    if (!statement_)
        return;
    if (entry_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        entry_->inUse = false;
    } else {
        sqlite3_finalize(statement_);
    }
}

void Statement::bind(const std::vector<StoredValue>& values, int first)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(first + static_cast<int>(i), values[i]);
}

void Statement::bind(int index, const StoredValue& value)
{
    int rc = SQLITE_OK;
    if (auto* integer = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(statement_, index, *integer);
    } else if (auto* real = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(statement_, index, *real);
    } else if (auto* text = std::get_if<std::string>(&value)) {
        rc = sqlite3_bind_text64(statement_, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (auto* bytes = std::get_if<Bytes>(&value)) {
        // An empty blob, not NULL: a null pointer would bind NULL.
        rc = bytes->empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                            : sqlite3_bind_blob64(statement_, index, bytes->data(), bytes->size(), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(statement_, index);
    }
    connection_->check(rc, "bind");
}

void Statement::bindInteger(int index, std::int64_t value)
{
    connection_->check(sqlite3_bind_int64(statement_, index, value), "bind");
}

bool Statement::step()
{
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    connection_->fail(rc, sqlite3_sql(statement_));
}

void Statement::run()
{
    while (step()) {
    }
}

int Statement::columnCount() const { return sqlite3_column_count(statement_); }

StoredValue Statement::column(int index) const
{
    switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(statement_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(statement_, index);
    case SQLITE_TEXT: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
    }
    case SQLITE_BLOB: {
        auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
        return data ? Bytes(data, data + sqlite3_column_bytes(statement_, index)) : Bytes();
    }
    default: return std::monostate{};
    }
}

std::int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(statement_, index); }

// --- Connection

namespace {

// The connections open in the process, on every thread.
struct OpenConnections {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
};

OpenConnections& openConnections()
{
    // Never destroyed: a worker's connection may close while the process exits.
    static auto* open = new OpenConnections();
    return *open;
}

void countConnection(bool opened)
{
    OpenConnections& open = openConnections();
    std::lock_guard lock(open.mutex);
    if (opened)
        ++open.count;
    else
        --open.count;
    open.changed.notify_all();
}

} // namespace

bool Connection::waitUntilAllClosed(std::chrono::steady_clock::time_point deadline)
{
    OpenConnections& open = openConnections();
    std::unique_lock lock(open.mutex);
    return open.changed.wait_until(lock, deadline, [&] { return open.count == 0; });
}

Connection::Connection(const std::filesystem::path& file, Mode mode)
{
    configureOnce();
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
                (mode == Mode::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite has logged the file, its code and the system's error.
        const Failure failure = failureOf(rc, db_ ? sqlite3_system_errno(db_) : 0);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        raiseFailure(failure == Failure::failed ? Failure::cannotOpen : failure);
    }
    countConnection(true);
    // A library file may come from anywhere: what its schema holds (a
    // trigger, a view, a default or a check) may not call the program's SQL
    // functions, nor any of SQLite's that are not free of side effects, nor
    // write virtual tables. Set before anything of the file is read.
    int trusted = 1;
    if (sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) != SQLITE_OK || trusted != 0) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        countConnection(false);
        raiseFailure(Failure::cannotOpen);
    }
}

Connection::~Connection()
{
    for (auto& [sql, entry] : cache_)
        sqlite3_finalize(entry->statement);
    sqlite3_close_v2(db_);
    countConnection(false);
}

Statement Connection::prepare(std::string_view sql)
{
    auto it = cache_.find(std::string(sql));
    if (it != cache_.end() && !it->second->inUse) {
        it->second->inUse = true;
        return Statement(*this, it->second->statement, it->second.get());
    }
    const bool cacheable = it == cache_.end();
    if (cacheable && cache_.size() >= 256)
        std::erase_if(cache_, [](auto& item) {
            if (item.second->inUse)
                return false;
            sqlite3_finalize(item.second->statement);
            return true;
        });

    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sql.size() > INT_MAX)
        raise(Database::DatabaseError::sqliteFailure, "statement too long");
    int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), cacheable ? SQLITE_PREPARE_PERSISTENT : 0,
                                &statement, &tail);
    if (rc != SQLITE_OK)
        fail(rc, sql);
    if (!cacheable)
        return Statement(*this, statement, nullptr);
    auto entry = std::make_unique<Statement::CacheEntry>();
    entry->statement = statement;
    entry->inUse = true;
    auto* raw = entry.get();
    cache_.emplace(std::string(sql), std::move(entry));
    return Statement(*this, statement, raw);
}

void Connection::execute(std::string_view sql)
{
    char* error = nullptr;
    int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    check(rc, sql);
}

StoredValue Connection::queryValue(std::string_view sql)
{
    Statement statement = prepare(sql);
    return statement.step() ? statement.column(0) : StoredValue();
}

void Connection::setBusyTimeout(std::chrono::milliseconds timeout)
{
    check(sqlite3_busy_timeout(db_, static_cast<int>(std::min<std::int64_t>(timeout.count(), INT_MAX))),
          "busy timeout");
}

ObjectKey Connection::lastInsertKey() const { return sqlite3_last_insert_rowid(db_); }

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

bool Connection::isReadOnly() const { return sqlite3_db_readonly(db_, "main") == 1; }

bool Connection::isInTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::uint32_t Connection::dataVersion() const
{
    unsigned int version = 0;
    check(sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version), "the file's data version");
    return version;
}

void Connection::fail(int resultCode, std::string_view context) const
{
    const bool current = sqlite3_extended_errcode(db_) == resultCode;
    const char* message = current ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode);
    // The constraint that failed ("UNIQUE constraint failed: font.id") is what
    // callers tell apart; it names a column, never the statement.
    if ((resultCode & 0xff) == SQLITE_CONSTRAINT)
        raise(Database::DatabaseError::constraintViolation, message);
    // SQLite logs a statement that fails as it runs, but not one that fails
    // as it ends, such as a COMMIT on a full disk.
    if (resultCode != SQLITE_INTERRUPT)
        Logger::error({"The library store failed", "(" + std::to_string(resultCode) + ") " + message,
                       std::string(context)});
    const Failure failure = failureOf(resultCode, sqlite3_system_errno(db_));
    raiseFailure(failure);
}

void Connection::check(int resultCode, std::string_view context) const
{
    if (resultCode != SQLITE_OK)
        fail(resultCode, context);
}

// --- Transaction

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.execute("BEGIN IMMEDIATE");
    open_ = true;
}

Transaction::~Transaction()
{
    if (open_)
        rollback();
}

void Transaction::commit()
{
    connection_.execute("COMMIT");
    open_ = false;
}

void Transaction::rollback()
{
    open_ = false;
    // SQLite may already have rolled the transaction back itself after an I/O error.
    if (connection_.isInTransaction())
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// --- ReadTransaction

ReadTransaction::ReadTransaction(Connection& connection) : connection_(connection)
{
    connection_.execute("BEGIN");
}

ReadTransaction::~ReadTransaction()
{
    // Ending a read changes nothing; a failure to end it leaves nothing to undo.
    if (connection_.isInTransaction())
        sqlite3_exec(connection_.handle(), "COMMIT", nullptr, nullptr, nullptr);
}

} // namespace glyphora::sqlite
