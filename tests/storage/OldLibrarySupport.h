#pragma once
// Library files as older versions of the program left them: a library made
// with the current schema, then changed with plain SQL (columns that the old
// version did not have removed, tables and columns that it had added, its
// schema version written), and closed.

#include "StoreTestSupport.h"
#include "storage/migrations/DatabaseMigrator.h"
#include "storage/LibrarySchema.h"
#include "storage/Sqlite.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora::testing {

// Fills a new library at the file through the store, closes it, runs the SQL
// on it and sets its schema version.
inline void makeOldLibrary(const std::filesystem::path& file, std::int64_t version,
                           const std::function<void(Database&)>& fill, const std::string& sql = "")
{
    {
        DatabaseConfiguration configuration;
        configuration.file = file;
        auto db = Database::open(configuration);
        if (fill)
            db->write([&] { fill(*db); });
    }
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    if (!sql.empty())
        raw.execute(sql);
    raw.execute("PRAGMA user_version = " + std::to_string(version));
}

// Takes out of a library file the properties that the given version did not
// have yet (with their folded copies and the indexes over them), so that a
// file made with the current schema has that version's shape.
inline void dropPropertiesNewerThan(const std::filesystem::path& file, std::int64_t version)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    for (const auto& added : DatabaseMigrator::addedProperties()) {
        if (version > added.lastWithout)
            continue;
        const ClassSchema& cls = LibrarySchema::shared().classNamed(added.className);
        std::vector<std::string> columns{std::string(added.property)};
        if (const ColumnSchema* column = cls.column(added.property); column && column->folded)
            columns.push_back(column->foldedName());
        for (const auto& column : columns) {
            // The search table's triggers name the folded copies they index:
            // they go with the search table, which the store makes again.
            std::vector<std::string> triggers;
            {
                auto statement = raw.prepare(
                    "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 AND instr(sql, ?2) > 0");
                statement.bind({cls.table, "\"" + column + "\""});
                while (statement.step())
                    triggers.push_back(std::get<std::string>(statement.column(0)));
            }
            if (!triggers.empty()) {
                auto statement = raw.prepare(
                    "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 AND instr(sql, ?2) > 0");
                statement.bind({cls.table, cls.searchTable()});
                while (statement.step())
                    triggers.push_back(std::get<std::string>(statement.column(0)));
                for (const auto& trigger : std::set<std::string>(triggers.begin(), triggers.end()))
                    raw.execute("DROP TRIGGER IF EXISTS " + sqlName(trigger));
                if (!cls.searchTable().empty())
                    raw.execute("DROP TABLE IF EXISTS " + sqlName(cls.searchTable()));
            }
            std::vector<std::string> indexes;
            {
                auto statement = raw.prepare(
                    "SELECT l.name FROM pragma_index_list(?1) AS l WHERE l.origin = 'c' AND EXISTS "
                    "(SELECT 1 FROM pragma_index_info(l.name) AS i WHERE i.name = ?2)");
                statement.bind({cls.table, column});
                while (statement.step())
                    indexes.push_back(std::get<std::string>(statement.column(0)));
            }
            for (const auto& index : indexes)
                raw.execute("DROP INDEX " + sqlName(index));
            raw.execute("ALTER TABLE " + sqlName(cls.table) + " DROP COLUMN " + sqlName(column));
        }
    }
}

// A library as the given version left it: made with the current schema,
// filled, then without the properties that version did not have, then the
// SQL run on it, and marked with the version.
inline void makeLibraryOfVersion(const std::filesystem::path& file, std::int64_t version,
                                 const std::function<void(Database&)>& fill, const std::string& sql = "")
{
    makeOldLibrary(file, LibrarySchema::version, fill);
    dropPropertiesNewerThan(file, version);
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    if (!sql.empty())
        raw.execute(sql);
    raw.execute("PRAGMA user_version = " + std::to_string(version));
}

// An element of a list as the versions before packed lists kept it: a row.
struct ListElementRow {
    ObjectKey owner = 0;
    ObjectKey target = 0;
    std::int64_t position = 0;
    std::optional<ObjectKey> rowKey; // version 14's own key of the row
};

// The SQL that replaces a list's table by the table of a row per element
// that the given version made, holding the rows: version 14 gave each row a
// key and indexed owners and targets; version 15 clustered the rows by owner
// and position and indexed targets.
inline std::string rowPerElementTable(const ListSchema& list, std::int64_t version,
                                      const std::vector<ListElementRow>& rows)
{
    const auto& schema = LibrarySchema::shared();
    const std::string table = sqlName(list.joinTable), owner = sqlName(list.ownerColumn),
                      target = sqlName(list.targetColumn);
    auto reference = [&](const std::string& className) {
        return " INTEGER NOT NULL REFERENCES " + sqlName(schema.classNamed(className).table) +
               "(\"_key\") ON DELETE CASCADE";
    };
    std::string sql = "DROP TABLE " + table + ";";
    if (version == 14) {
        sql += "CREATE TABLE " + table + " (\"_key\" INTEGER PRIMARY KEY, " + owner + reference(list.ownerClass) +
               ", " + target + reference(list.targetClass) + ", \"position\" INTEGER NOT NULL) STRICT;";
        sql += "CREATE INDEX " + sqlName(list.joinTable + "_owner") + " ON " + table + " (" + owner +
               ", \"position\");";
    } else {
        sql += "CREATE TABLE " + table + " (" + owner + reference(list.ownerClass) +
               ", \"position\" INTEGER NOT NULL, " + target + reference(list.targetClass) + ", PRIMARY KEY (" +
               owner + ", \"position\")) STRICT, WITHOUT ROWID;";
    }
    sql += "CREATE INDEX " + sqlName(list.joinTable + "_target") + " ON " + table + " (" + target + ", " + owner +
           ");";
    for (const auto& row : rows) {
        sql += "INSERT INTO " + table + " (" + (row.rowKey ? "\"_key\", " : "") + owner + ", " + target +
               ", \"position\") VALUES (" + (row.rowKey ? std::to_string(*row.rowKey) + ", " : "") +
               std::to_string(row.owner) + ", " + std::to_string(row.target) + ", " + std::to_string(row.position) +
               ");";
    }
    return sql;
}

// The names of the file's tables, or of one table's columns.
inline std::set<std::string> tablesOf(const std::filesystem::path& file, const std::string& table = "")
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    auto statement = table.empty() ? raw.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'")
                                   : raw.prepare("SELECT name FROM pragma_table_info(?)");
    if (!table.empty())
        statement.bind(1, table);
    std::set<std::string> names;
    while (statement.step())
        names.insert(std::get<std::string>(statement.column(0)));
    return names;
}

inline std::int64_t userVersion(const std::filesystem::path& file)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    return std::get<std::int64_t>(raw.queryValue("PRAGMA user_version"));
}

} // namespace glyphora::testing
