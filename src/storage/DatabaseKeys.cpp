// Database: keys found by primary key, by predicate in an order (walking
// the order's index when that costs less than sorting), and per predicate.

#include "storage/DatabaseImpl.h"

#include <optional>

namespace glyphora {

using namespace databasesql;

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

std::vector<std::unordered_set<ObjectKey>> Database::matchingEach(const ClassSchema& cls,
                                                                  const std::vector<ObjectKey>& keys,
                                                                  const std::vector<StorePredicate>& predicates)
{
    impl_->checkThread();
    std::vector<std::unordered_set<ObjectKey>> matching(predicates.size());
    if (keys.empty() || predicates.empty())
        return matching;
    impl_->flushSearchIndexesInWrite();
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

} // namespace glyphora
