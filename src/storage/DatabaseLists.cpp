// Database: lists, as join tables of positions or packed into one value
// per owner.

#include "storage/DatabaseImpl.h"

#include <unordered_set>

namespace glyphora {

using namespace databasesql;
using DbError = Database::DatabaseError;

void Database::Impl::recordInserted(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets)
{
    if (changes.wasInserted(list.ownerClass, owner))
        return;
    for (ObjectKey target : targets)
        changes.recordList(list.ownerClass, list.name, owner, target);
}

std::vector<ObjectKey> Database::Impl::unpacked(const ListSchema& list, const StoredValue& value)
{
    const auto* bytes = std::get_if<Bytes>(&value);
    auto keys = bytes ? packedkeys::unpack(*bytes) : std::nullopt;
    if (!keys)
        raise(DbError::damaged, "a damaged list " + list.name + " of " + list.ownerClass);
    return std::move(*keys);
}

std::vector<ObjectKey> Database::Impl::packedElements(const ListSchema& list, ObjectKey owner)
{
    auto statement = connection->prepare("SELECT " + sqlName(list.targetColumn) + " FROM " +
                                         sqlName(list.joinTable) + " WHERE " + sqlName(list.ownerColumn) + " = ?");
    statement.bind(1, owner);
    if (!statement.step())
        return {};
    return unpacked(list, statement.column(0));
}

void Database::Impl::setPackedElements(const ListSchema& list, ObjectKey owner, const std::vector<ObjectKey>& targets)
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

void Database::Impl::requireStoredTargets(const ListSchema& list, std::vector<ObjectKey> targets)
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

void Database::Impl::removeFromPackedLists(const ClassSchema& cls, const std::vector<ObjectKey>& deleted)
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

} // namespace glyphora
