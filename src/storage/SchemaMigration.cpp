#include "storage/SchemaMigration.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/LibrarySchema.h"
#include "storage/Sqlite.h"

#include <vector>

namespace glyphora {

using DbError = Database::DatabaseError;

namespace {

constexpr std::string_view obsoleteClassPrefix = "class_";

// The columns of a schema table that the store itself keeps: the hidden key,
// the folded copies of a class's searched names, and for a join table its
// owner, target and position.
std::set<std::string> currentColumns(const std::string& table)
{
    const auto& schema = LibrarySchema::shared();
    std::set<std::string> columns{std::string(LibrarySchema::keyColumn)};
    if (const ClassSchema* cls = schema.classForTable(table)) {
        for (const auto& column : cls->columns) {
            columns.insert(column.name);
            if (column.folded)
                columns.insert(column.foldedName());
        }
        return columns;
    }
    for (const ListSchema* list : schema.lists())
        if (list->joinTable == table) {
            columns.insert({list->ownerColumn, list->targetColumn});
            if (!list->packed)
                columns.insert("position");
            return columns;
        }
    return {};
}

} // namespace

// --- Object

std::optional<StoredValue> SchemaMigration::Object::value(std::string_view property) const
{
    if (isOld_) {
        auto found = oldValues_.find(property);
        return found == oldValues_.end() ? std::nullopt : std::optional<StoredValue>(found->second);
    }
    const ClassSchema* cls = LibrarySchema::shared().classForTable(table_);
    if (!cls || !cls->column(property))
        return std::nullopt;
    return migration_->read(table_, key_, property);
}

void SchemaMigration::Object::setValue(std::string_view property, const StoredValue& value)
{
    const ClassSchema* cls = isOld_ ? nullptr : LibrarySchema::shared().classForTable(table_);
    if (!cls || !cls->column(property))
        raise(DbError::invalidQuery, "the migration cannot write " + std::string(property) + " of " + table_);
    Database& database = migration_->database_;
    sqlite::Connection& connection = database.connection();
    const std::string column(property);
    auto oldTable = migration_->oldTables_.find(table_);
    const bool wasStored = oldTable != migration_->oldTables_.end() && oldTable->second.count(column) > 0;
    auto cell = std::make_tuple(table_, key_, column);
    if (wasStored && !migration_->originals_.count(cell))
        if (auto original = migration_->read(table_, key_, column))
            migration_->originals_.emplace(cell, *original);
    if (cls->column(property)->folded) {
        // The folded copy follows the value, as on every other write.
        auto statement = connection.prepare("UPDATE " + sqlName(table_) + " SET " + sqlName(column) + " = ?, " +
                                            sqlName(cls->column(property)->foldedName()) + " = ? WHERE rowid = ?");
        statement.bind({value, foldedValue(value), key_});
        statement.run();
        return;
    }
    auto statement = connection.prepare("UPDATE " + sqlName(table_) + " SET " + sqlName(column) +
                                        " = ? WHERE rowid = ?");
    statement.bind({value, key_});
    statement.run();
}

// --- SchemaMigration

SchemaMigration::SchemaMigration(Database& database, std::map<std::string, std::set<std::string>> oldTables,
                                 std::int64_t oldSchemaVersion)
    : database_(database), oldTables_(std::move(oldTables)), oldSchemaVersion_(oldSchemaVersion)
{
}

std::optional<SchemaMigration::Target> SchemaMigration::targetOf(std::string_view className) const
{
    for (const auto& cls : LibrarySchema::shared().classes())
        if (cls.name == className)
            return Target{cls.table, oldTables_.count(cls.table) > 0, true};
    std::string table = std::string(obsoleteClassPrefix) + std::string(className);
    if (!oldTables_.count(table))
        return std::nullopt;
    return Target{table, true, false};
}

std::optional<StoredValue> SchemaMigration::read(const std::string& table, ObjectKey key, std::string_view column)
{
    auto statement =
        database_.connection().prepare("SELECT " + sqlName(column) + " FROM " + sqlName(table) + " WHERE rowid = ?");
    statement.bind(1, key);
    if (!statement.step())
        return std::nullopt;
    return statement.column(0);
}

SchemaMigration::Object SchemaMigration::makeObject(const Target& target, ObjectKey key, bool isOld)
{
    Object object;
    object.migration_ = this;
    object.table_ = target.table;
    object.key_ = key;
    object.isOld_ = isOld;
    if (isOld) {
        const auto& columns = oldTables_[target.table];
        std::string sql = "SELECT rowid";
        for (const auto& column : columns)
            sql += ", " + sqlName(column);
        auto statement = database_.connection().prepare(sql + " FROM " + sqlName(target.table) + " WHERE rowid = ?");
        statement.bind(1, key);
        if (statement.step()) {
            int index = 1;
            for (const auto& column : columns) {
                auto original = originals_.find(std::make_tuple(target.table, key, column));
                object.oldValues_.emplace(column, original != originals_.end() ? original->second
                                                                                : statement.column(index));
                ++index;
            }
        }
    }
    return object;
}

void SchemaMigration::enumerateObjects(std::string_view className, const Enumeration& body)
{
    auto target = targetOf(className);
    if (!target || !(target->hasOld || target->hasNew))
        return;
    // The keys first: the body may write to the table being walked.
    std::vector<ObjectKey> keys;
    {
        auto statement =
            database_.connection().prepare("SELECT rowid FROM " + sqlName(target->table) + " ORDER BY rowid");
        while (statement.step())
            keys.push_back(statement.columnInt(0));
    }
    for (ObjectKey key : keys) {
        std::optional<Object> oldObject, newObject;
        if (target->hasOld)
            oldObject = makeObject(*target, key, true);
        if (target->hasNew)
            newObject = makeObject(*target, key, false);
        body(oldObject ? &*oldObject : nullptr, newObject ? &*newObject : nullptr);
    }
}

std::optional<SchemaMigration::Object> SchemaMigration::newObject(std::string_view className, ObjectKey key)
{
    auto target = targetOf(className);
    if (!target || !target->hasNew)
        return std::nullopt;
    auto statement = database_.connection().prepare("SELECT 1 FROM " + sqlName(target->table) + " WHERE rowid = ?");
    statement.bind(1, key);
    if (!statement.step())
        return std::nullopt;
    return makeObject(*target, key, false);
}

bool SchemaMigration::deleteData(std::string_view className)
{
    auto target = targetOf(className);
    if (!target)
        return false;
    if (target->hasNew) {
        database_.connection().execute("DELETE FROM " + sqlName(target->table));
    } else {
        database_.connection().execute("DROP TABLE " + sqlName(target->table));
        oldTables_.erase(target->table);
    }
    return true;
}

void SchemaMigration::dropObsoleteColumns()
{
    sqlite::Connection& connection = database_.connection();
    for (const auto& [table, columns] : oldTables_) {
        const std::set<std::string> kept = currentColumns(table);
        if (kept.empty())
            continue; // a table the schema does not have: the migration's to delete
        // A table that the schema's own statements rebuilt has left its old columns behind already.
        std::set<std::string> present;
        {
            auto statement = connection.prepare("SELECT name FROM pragma_table_info(?)");
            statement.bind(1, table);
            while (statement.step())
                present.insert(std::get<std::string>(statement.column(0)));
        }
        for (const auto& column : columns) {
            if (kept.count(column) || !present.count(column))
                continue;
            // SQLite refuses to drop a column that an index names: those go first.
            std::vector<std::string> indexes;
            {
                auto statement = connection.prepare(
                    "SELECT l.name FROM pragma_index_list(?1) AS l WHERE l.origin = 'c' AND EXISTS "
                    "(SELECT 1 FROM pragma_index_info(l.name) AS i WHERE i.name = ?2)");
                statement.bind({table, column});
                while (statement.step())
                    indexes.push_back(std::get<std::string>(statement.column(0)));
            }
            try {
                for (const auto& index : indexes)
                    connection.execute("DROP INDEX " + sqlName(index));
                connection.execute("ALTER TABLE " + sqlName(table) + " DROP COLUMN " + sqlName(column));
            } catch (const Error<DbError>& error) {
                raise(DbError::openFailed, "the column " + table + "." + column +
                                               " of an older version cannot be removed: " + error.message());
            }
        }
    }
}

} // namespace glyphora
