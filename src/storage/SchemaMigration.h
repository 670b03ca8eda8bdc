#pragma once
// What a migration sees while a library file of an older schema version is
// brought up to the current one, inside the opening write transaction.
//
// The store reconciles the file with the declared schema by itself: before
// the migration runs, the tables, columns and indexes that the schema has and
// the file lacks are added (new columns take their defaults); after it, the
// columns that the schema no longer has are dropped. Tables of classes that the
// schema no longer has stay until the migration deletes them. In between the
// migration walks the objects of a class as pairs of the old object, as the
// file held it, and the new one, in the current schema, and reads and writes
// their values by property name.
//
// A class the schema no longer has is kept in the table "class_" + its name.

#include "storage/StoredObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace glyphora {

class Database;

class SchemaMigration {
public:
    // One side of a pair: a stored object's values by property name.
    class Object {
    public:
        ObjectKey key() const { return key_; }
        // The value of the property; none when the object's class (in the old
        // file's schema, or in the current one) has no such property.
        std::optional<StoredValue> value(std::string_view property) const;
        // New objects only: stores the value of a property of the current schema.
        // Throws Database::DatabaseError::invalidQuery for an unknown property.
        void setValue(std::string_view property, const StoredValue& value);

    private:
        friend class SchemaMigration;
        SchemaMigration* migration_ = nullptr;
        std::string table_;
        ObjectKey key_ = 0;
        bool isOld_ = false;
        std::map<std::string, StoredValue, std::less<>> oldValues_;
    };

    using Enumeration = std::function<void(const Object* oldObject, Object* newObject)>;

    // The database is the instance being opened; the tables are the file's
    // tables and their columns before anything was added.
    SchemaMigration(Database& database, std::map<std::string, std::set<std::string>> oldTables,
                    std::int64_t oldSchemaVersion);

    std::int64_t oldSchemaVersion() const { return oldSchemaVersion_; }
    // The instance being opened, inside its write transaction.
    Database& database() { return database_; }

    // Calls body for every object of the class (by class name, "ManagedFont"),
    // in the order of the hidden keys. The old object is absent when the old
    // file had no such class, the new one when the current schema has none.
    // The old object shows the values the file held before the migration,
    // whatever the migration has written since.
    void enumerateObjects(std::string_view className, const Enumeration& body);
    // The new object of the class with this key; none when there is none.
    std::optional<Object> newObject(std::string_view className, ObjectKey key);
    // Deletes every object of the class; a class the schema no longer has goes
    // with its table. False when the file has no such class.
    bool deleteData(std::string_view className);

    // Called by the store once the migration has run: drops the columns of the
    // schema's tables that the schema no longer has, with the indexes over
    // them. A column that SQLite cannot drop (a unique or foreign key column of
    // an older version) fails the opening with Database::DatabaseError::openFailed.
    void dropObsoleteColumns();

private:
    struct Target {
        std::string table;
        bool hasOld = false;
        bool hasNew = false;
    };
    std::optional<Target> targetOf(std::string_view className) const;
    Object makeObject(const Target& target, ObjectKey key, bool isOld);
    std::optional<StoredValue> read(const std::string& table, ObjectKey key, std::string_view column);

    Database& database_;
    std::map<std::string, std::set<std::string>> oldTables_;
    std::int64_t oldSchemaVersion_;
    // The values the file held in the cells that the migration overwrote.
    std::map<std::tuple<std::string, ObjectKey, std::string>, StoredValue> originals_;
};

} // namespace glyphora
