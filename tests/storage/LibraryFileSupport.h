#pragma once
// Library files for the tests of opening them: a library made by the store,
// its SQLite marks read and set behind the store's back, and damage done to
// chosen bytes of the file.

#include "TestEnvironment.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/Sqlite.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace glyphora::testing {

// A library with enough rows to span many pages of its table and its name
// index, closed.
inline void makeLibrary(const std::filesystem::path& file)
{
    DatabaseConfiguration configuration;
    configuration.file = file;
    auto db = Database::open(configuration);
    db->write([&] {
        for (int i = 0; i < 300; ++i) {
            ManagedFont font;
            font.id = "font-" + std::to_string(i);
            font.name = "Font " + std::to_string(i * 7919 % 300);
            font.notes = std::string(200, 'n');
            db->add(font);
        }
    });
}

// The single value of a query on the file, behind the store's back, e.g.
// "PRAGMA user_version". Read-write, so that closing it removes the "-wal" and
// "-shm" files it opened.
inline std::int64_t queryInteger(const std::filesystem::path& file, const std::string& sql)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    return std::get<std::int64_t>(raw.queryValue(sql));
}

inline std::int64_t pragma(const std::filesystem::path& file, const std::string& name)
{
    return queryInteger(file, "PRAGMA " + name);
}

inline void setPragma(const std::filesystem::path& file, const std::string& assignment)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    raw.execute("PRAGMA " + assignment);
}

// Where the table or index of this name begins in the file, in bytes: its root page.
inline std::size_t rootPageOffset(const std::filesystem::path& file, const std::string& name)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readWriteCreate);
    auto statement = raw.prepare("SELECT rootpage FROM sqlite_schema WHERE name = ?");
    statement.bind(1, name);
    if (!statement.step())
        throw std::runtime_error("the library has no table or index " + name);
    const std::int64_t page = statement.columnInt(0);
    return static_cast<std::size_t>((page - 1) * std::get<std::int64_t>(raw.queryValue("PRAGMA page_size")));
}

// Overwrites count bytes of the file from offset with bytes of a fixed
// pseudo-random sequence.
inline void overwrite(const std::filesystem::path& file, std::size_t offset, std::size_t count)
{
    std::string bytes = readFile(file);
    std::mt19937 random(17);
    for (std::size_t i = offset; i < offset + count && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(random() & 0xff);
    writeFile(file, bytes);
}

} // namespace glyphora::testing
