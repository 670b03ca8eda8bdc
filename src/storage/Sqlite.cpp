#include "storage/Sqlite.h"

#include "foundation/Error.h"
#include "foundation/Locks.h"
#include "storage/Database.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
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

} // namespace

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

Connection::Connection(const std::filesystem::path& file, Mode mode)
{
    configureOnce();
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
                (mode == Mode::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        raise(Database::DatabaseError::openFailed,
              "cannot open " + file.string() + ": " + message + " (code " + std::to_string(rc) + ")");
    }
}

Connection::~Connection()
{
    for (auto& [sql, entry] : cache_)
        sqlite3_finalize(entry->statement);
    sqlite3_close_v2(db_);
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

bool Connection::isInTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Connection::fail(int resultCode, std::string_view context) const
{
    std::string message = sqlite3_extended_errcode(db_) == resultCode ? sqlite3_errmsg(db_) : sqlite3_errstr(resultCode);
    message += " (code " + std::to_string(resultCode) + ")";
    if (!context.empty())
        message += " in: " + std::string(context);
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: raise(Database::DatabaseError::busy, message);
    case SQLITE_CONSTRAINT: raise(Database::DatabaseError::constraintViolation, message);
    default: raise(Database::DatabaseError::sqliteFailure, message);
    }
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

} // namespace glyphora::sqlite
