#pragma once
// Library files as older versions of the program left them: a library made
// with the current schema, then changed with plain SQL (columns that the old
// version did not have removed, tables and columns that it had added, its
// schema version written), and closed.

#include "StoreTestSupport.h"
#include "storage/Sqlite.h"

#include <filesystem>
#include <functional>
#include <string>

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
