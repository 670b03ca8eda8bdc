// Database: one instance per file and thread, its connection's change hooks
// and SQL functions, the live collections it serves and their notifier.

#include "storage/DatabaseImpl.h"

#include "foundation/Logger.h"
#include "foundation/TextBounds.h"
#include "storage/LiveCollection.h"
#include "storage/NotifierThread.h"
#include "storage/PredicateCompiler.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <map>
#include <utility>
#include <vector>

namespace glyphora {

namespace fs = std::filesystem;
using namespace databasesql;
using DbError = Database::DatabaseError;

namespace {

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

// Whether the table is one where a search table's triggers queue changes.
bool isSearchQueue(const char* table)
{
    static const std::vector<std::string> queues = [] {
        std::vector<std::string> names;
        for (const auto& cls : LibrarySchema::shared().classes())
            if (!cls.searchQueueTable().empty())
                names.push_back(cls.searchQueueTable());
        return names;
    }();
    return std::find(queues.begin(), queues.end(), table) != queues.end();
}

} // namespace

Database::Impl::~Impl() { prepareClose(); }

void Database::Impl::close()
{
    if (!connection)
        return;
    // The notifier's own connection first, so that this one, closing last,
    // folds the log into the file.
    notifier.reset();
    prepareClose();
    integrity.reset();
    connection.reset();
    closed = true;
}

void Database::Impl::prepareClose()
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

void Database::Impl::installHooks()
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

void Database::Impl::installListTriggers()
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

void Database::Impl::installBoundedText(sqlite::Connection& connection)
{
    connection.check(sqlite3_create_function_v2(connection.handle(), glyphora::boundedFunction, 2,
                                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                                boundedText, nullptr, nullptr, nullptr),
                     "bounded text function");
}

void Database::Impl::rowChanged(void* self, int operation, const char* database, const char* table, sqlite3_int64 rowid)
{
    if (std::strcmp(database, "main") != 0)
        return;
    const ClassSchema* cls = LibrarySchema::shared().classForTable(table);
    if (!cls) {
        // A search table's trigger queued a change of the index.
        if (operation == SQLITE_INSERT && isSearchQueue(table))
            static_cast<Impl*>(self)->searchQueued = true;
        return; // join tables report through their triggers
    }
    auto change = operation == SQLITE_INSERT   ? ChangeSet::RowChange::inserted
                  : operation == SQLITE_DELETE ? ChangeSet::RowChange::deleted
                                               : ChangeSet::RowChange::updated;
    auto* impl = static_cast<Impl*>(self);
    if (change == ChangeSet::RowChange::deleted)
        impl->deletionMarks[cls] = ++impl->markCount;
    impl->changes.recordRow(cls->name, rowid, change);
}

void Database::Impl::listChanged(sqlite3_context* context, int, sqlite3_value** arguments)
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

namespace {

// The instances of this thread, by file.
thread_local std::map<fs::path, std::weak_ptr<Database>> threadInstances;

} // namespace

namespace {

// Set by closeForExit(): openings wait for the end of the process.
struct ExitGate {
    std::mutex mutex;
    std::condition_variable reopened;
    std::atomic<bool> closed{false}; // changed under the mutex
    // The files closeForExit() closed, whose log the last connection folds in.
    std::vector<fs::path> files;
};

ExitGate& exitGate()
{
    // Never destroyed: a worker may wait at it while the process exits.
    static auto* gate = new ExitGate();
    return *gate;
}

void waitUnlessOpen()
{
    ExitGate& gate = exitGate();
    if (!gate.closed.load(std::memory_order_acquire))
        return;
    std::unique_lock lock(gate.mutex);
    gate.reopened.wait(lock, [&] { return !gate.closed.load(); });
}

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
    waitUnlessOpen();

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


void Database::closeForExit()
{
    {
        std::lock_guard lock(exitGate().mutex);
        exitGate().closed = true;
        for (auto& [file, instance] : threadInstances)
            if (!instance.expired())
                exitGate().files.push_back(file);
    }
    for (auto& [file, instance] : threadInstances)
        if (auto database = instance.lock())
            database->impl_->close();
    threadInstances.clear();
}

void Database::resetClosedForExit()
{
    ExitGate& gate = exitGate();
    std::lock_guard lock(gate.mutex);
    gate.closed = false;
    gate.reopened.notify_all();
}

bool Database::waitUntilAllClosed(std::chrono::steady_clock::time_point deadline)
{
    if (!sqlite::Connection::waitUntilAllClosed(deadline))
        return false;
    // The last connection to close may have been a read-only one (the file's
    // check in the background), which leaves the log beside the file: one
    // more connection, alone on the file, folds it in as it closes.
    std::vector<fs::path> files;
    {
        std::lock_guard lock(exitGate().mutex);
        files = std::exchange(exitGate().files, {});
    }
    for (const fs::path& file : files) {
        fs::path log = file;
        log += "-wal";
        std::error_code ignored;
        if (!fs::exists(log, ignored))
            continue;
        try {
            sqlite::Connection folding(file, sqlite::Connection::Mode::readWriteCreate);
            // The close of the file's last connection removes the log it has read.
            folding.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const std::exception& error) {
            Logger::warning({"The library's log could not be folded in", file, error.what()});
        }
    }
    return sqlite::Connection::waitUntilAllClosed(deadline);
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

} // namespace glyphora
