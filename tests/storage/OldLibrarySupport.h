#pragma once
// Library files as older versions of the program left them: a library made
// with the current schema, then changed with plain SQL (columns that the old
// version did not have removed, tables and columns that it had added, its
// schema version written), and closed.

#include "StoreTestSupport.h"
#include "storage/LibrarySchema.h"
#include "storage/Sqlite.h"

#include <filesystem>
#include <functional>
#include <optional>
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
