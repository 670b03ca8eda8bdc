// Database: write transactions, what runs after a commit, deletion marks;
// inserting, updating and deleting rows.

#include "storage/DatabaseImpl.h"

#include "foundation/Logger.h"
#include "storage/ChangeBus.h"

namespace glyphora {

using namespace databasesql;
using DbError = Database::DatabaseError;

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
    impl.searchQueued = false;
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
        impl.flushSearchIndexesInWrite();
        transaction.commit();
    } catch (...) {
        impl.transaction = nullptr;
        impl.changes.clear();
        impl.afterCommit.clear();
        impl.pausedSearches.clear(); // rolled back with the rest
        impl.searchQueued = false;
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
    impl_->searchQueued = false;
}

void Database::storeNumber(std::string_view name, std::int64_t value)
{
    impl_->requireWrite();
    auto statement = impl_->connection->prepare("INSERT OR REPLACE INTO " + sqlName(LibrarySchema::valuesTable) +
                                                " (\"name\", \"value\") VALUES (?, ?)");
    statement.bind({std::string(name), value});
    statement.run();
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

void Database::Impl::runChange(sqlite::Statement& statement)
{
    auto mark = changes.mark();
    try {
        statement.run();
    } catch (...) {
        changes.rewind(mark);
        throw;
    }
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

} // namespace glyphora
