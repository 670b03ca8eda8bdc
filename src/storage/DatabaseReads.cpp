// Database: rows read by key or predicate, counts, and the rows that link
// to an object (back links).

#include "storage/DatabaseImpl.h"

#include <algorithm>

namespace glyphora {

using namespace databasesql;
using DbError = Database::DatabaseError;

namespace {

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

} // namespace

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

bool Database::rowExists(const ClassSchema& cls, ObjectKey key)
{
    impl_->checkThread();
    auto statement =
        impl_->connection->prepare("SELECT 1 FROM " + sqlName(cls.table) + " WHERE " + sqlName(keyColumn) + " = ?");
    statement.bind(1, key);
    return statement.step();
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

std::vector<std::string> Database::columnNames(const ClassSchema& cls)
{
    std::vector<std::string> names;
    names.reserve(cls.columns.size());
    for (const auto& column : cls.columns)
        names.push_back(column.name);
    return names;
}

void Database::valuesForKeys(const ClassSchema& cls, const std::vector<ObjectKey>& keys,
                             const std::vector<std::string>& columns,
                             const std::function<void(ObjectKey key, StoredRow& values)>& each)
{
    impl_->checkThread();
    if (keys.empty())
        return;
    std::string list = "o." + sqlName(keyColumn);
    for (const std::string& column : columns) {
        const ColumnSchema* known = cls.column(column);
        if (!known)
            raise(DbError::invalidQuery, cls.name + " has no column " + column);
        list += ", " + boundedRead("o." + sqlName(column), *known);
    }
    std::vector<ObjectKey> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Keys that fill a quarter of their range or more (a select all) are
    // found by a walk of the range, kept beside the sorted keys: a search of
    // the table by each of a hundred thousand keys takes longer than reading
    // every row.
    const std::uint64_t range = std::uint64_t(sorted.back()) - std::uint64_t(sorted.front()) + 1;
    const bool walk = sorted.size() >= 1024 && std::uint64_t(sorted.size()) * 4 >= range;
    auto statement = impl_->connection->prepare(
        "SELECT " + list + " FROM " + sqlName(cls.table) + " AS o WHERE o." + sqlName(keyColumn) +
        (walk ? " BETWEEN ? AND ?" : " IN (SELECT value FROM json_each(?))") + " ORDER BY o." + sqlName(keyColumn));
    if (walk) {
        statement.bindInteger(1, sorted.front());
        statement.bindInteger(2, sorted.back());
    } else {
        statement.bind(1, keysAsJSON(sorted));
    }
    StoredRow row(columns.size());
    auto wanted = sorted.begin();
    while (statement.step()) {
        const ObjectKey key = statement.columnInt(0);
        if (walk) {
            while (wanted != sorted.end() && *wanted < key)
                ++wanted;
            if (wanted == sorted.end())
                break;
            if (*wanted != key)
                continue;
        }
        for (std::size_t i = 0; i < columns.size(); ++i)
            row[i] = statement.column(static_cast<int>(i) + 1);
        each(key, row);
    }
}

std::optional<std::int64_t> Database::storedNumber(std::string_view name)
{
    impl_->checkThread();
    auto statement = impl_->connection->prepare("SELECT \"value\" FROM " + sqlName(LibrarySchema::valuesTable) +
                                                " WHERE \"name\" = ?");
    statement.bind(1, std::string(name));
    if (!statement.step())
        return std::nullopt;
    return statement.columnInt(0);
}

PredicateCompiler Database::compilerFor(const ClassSchema& cls)
{
    // A word looked up in this write finds what the write changed.
    impl_->flushSearchIndexesInWrite();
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
