#include "exchange/QueryExtractor.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora::exchange {

using SqliteError = QueryExtractor::SqliteError;

std::optional<Tag> tagFromOtherManagerName(std::string_view name)
{
    std::string cleaned = trimmingWhiteSpaceAndNewlines(name);
    const auto first = cleaned.find_first_not_of('/');
    if (first == std::string::npos)
        return std::nullopt;
    cleaned = cleaned.substr(first, cleaned.find_last_not_of('/') - first + 1);
    if (cleaned.front() == '!')
        cleaned.front() = '_';
    auto tag = Tag::fromName(cleaned);
    if (!tag || tag->kind() == Tag::Kind::custom)
        return tag;
    // Another program's set never turns into one of ours (the quick
    // collection, an inversion): it stays the user's.
    return Tag::custom("_" + tag->name());
}

// --- DatabaseSnapshot

namespace {

std::string errorText(const std::error_code& error)
{
    return error.message();
}

} // namespace

DatabaseSnapshot::DatabaseSnapshot(fs::path folder, fs::path copy) : folder_(std::move(folder)), copy_(std::move(copy)) {}

DatabaseSnapshot::~DatabaseSnapshot()
{
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::shared_ptr<const DatabaseSnapshot> DatabaseSnapshot::make(const fs::path& database)
{
    std::error_code error;
    const auto status = fs::status(database, error);
    if (error || !fs::is_regular_file(status))
        raise(SqliteError::couldNotOpen, database.string() + ": " + (error ? errorText(error) : "not a file"));

    std::vector<std::pair<fs::path, std::string>> parts{{database, ""}};
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path companion = database;
        companion += suffix;
        if (fs::is_regular_file(companion, error))
            parts.emplace_back(companion, suffix);
    }
    std::uintmax_t total = 0;
    for (const auto& [file, suffix] : parts) {
        const auto size = fs::file_size(file, error);
        if (error)
            raise(SqliteError::couldNotOpen, file.string() + ": " + errorText(error));
        total += size;
    }
    if (total > maxDatabaseBytes)
        raise(SqliteError::tooLarge, database.string() + " holds " + std::to_string(total) + " bytes");

    // mkdtemp makes the folder with mode 0700 under a name nobody can guess.
    std::string pattern = (fs::temp_directory_path(error) / "glyphora-sets-XXXXXX").string();
    if (error || !::mkdtemp(pattern.data()))
        raise(SqliteError::couldNotOpen, "no private temporary folder");
    const fs::path folder(pattern);
    const fs::path copy = folder / "library.db";
    // Owns the folder from here on, so that a failed copy removes it.
    std::shared_ptr<const DatabaseSnapshot> snapshot(new DatabaseSnapshot(folder, copy));
    for (const auto& [file, suffix] : parts) {
        fs::path target = copy;
        target += suffix;
        if (!fs::copy_file(file, target, fs::copy_options::none, error))
            raise(SqliteError::couldNotOpen, file.string() + ": " + errorText(error));
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, error);
    }
    return snapshot;
}

// --- QueryExtractor

QueryExtractor::QueryExtractor(fs::path database, std::string fontQuery, std::string setQuery,
                               std::shared_ptr<const DatabaseSnapshot> snapshot)
    : database(std::move(database)), fontQuery(std::move(fontQuery)), setQuery(std::move(setQuery)),
      snapshot(std::move(snapshot))
{
}

namespace {

std::string connectionMessage(sqlite3* connection)
{
    const char* message = connection ? sqlite3_errmsg(connection) : nullptr;
    return message ? message : std::string();
}

struct Connection {
    sqlite3* handle = nullptr;
    sqlite3_stmt* statement = nullptr;
    ~Connection()
    {
        if (statement)
            sqlite3_finalize(statement);
        if (handle)
            sqlite3_close_v2(handle);
    }
};

} // namespace

std::vector<QueryExtractor::Row> QueryExtractor::query(const std::string& sql, const DatabaseSnapshot& database)
{
    Connection connection;
    if (sqlite3_open_v2(database.path().c_str(), &connection.handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        raise(SqliteError::couldNotOpen, connectionMessage(connection.handle));
    int persist = 0;
    if (sqlite3_file_control(connection.handle, nullptr, SQLITE_FCNTL_PERSIST_WAL, &persist) != SQLITE_OK) {
        const auto message = connectionMessage(connection.handle);
        Logger::debug({"Could not set cleanup wal", message.empty() ? std::string("Nil") : message});
    }
    if (sqlite3_prepare_v2(connection.handle, sql.c_str(), -1, &connection.statement, nullptr) != SQLITE_OK
        || !connection.statement)
        raise(SqliteError::couldNotPrepare, connectionMessage(connection.handle));
    const int columns = sqlite3_column_count(connection.statement);
    if (columns < 1)
        raise(SqliteError::noColumns);

    std::vector<Row> rows;
    while (sqlite3_step(connection.statement) == SQLITE_ROW) {
        if (rows.size() >= maxRows)
            raise(SqliteError::tooManyRows, "more than " + std::to_string(maxRows) + " rows");
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            const auto* text = sqlite3_column_text(connection.statement, column);
            if (text) {
                row.emplace_back(reinterpret_cast<const char*>(text));
            } else if (sqlite3_column_type(connection.statement, column) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                raise(SqliteError::couldNotGetColumn, "column " + std::to_string(column));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<QueryExtractor::Row> QueryExtractor::query(const std::string& sql, const fs::path& database)
{
    return query(sql, *DatabaseSnapshot::make(database));
}

std::vector<TagDescriptor> QueryExtractor::tagDescriptors()
{
    const auto copy = snapshot ? snapshot : DatabaseSnapshot::make(database);
    const auto fonts = query(fontQuery, *copy);
    const auto sets = query(setQuery, *copy);
    return extractTags(fontSets(sets), fonts);
}

QueryExtractor::SetMap QueryExtractor::fontSets(const std::vector<Row>& rows)
{
    SetMap sets;
    for (const auto& row : rows) {
        if (row.size() < 3)
            continue;
        FontSet set;
        set.id = row[0];
        set.parent = row[1] == "0" ? std::string() : row[1];
        std::string name = row[2];
        std::replace(name.begin(), name.end(), '/', '-');
        set.name = trimmingWhiteSpaceAndNewlines(name);
        sets.insert_or_assign(set.id, std::move(set));
    }
    return sets;
}

std::optional<std::string> QueryExtractor::tagName(const std::string& setId, const SetMap& sets)
{
    const auto found = sets.find(setId);
    if (found == sets.end())
        return std::nullopt;
    const FontSet& set = found->second;
    // The ancestors present in the map, nearest first.
    std::vector<const FontSet*> ancestors;
    std::set<std::string> seen{set.id};
    std::string parent = set.parent;
    while (!parent.empty() && parent != "0") {
        const auto next = sets.find(parent);
        if (next == sets.end())
            break;
        if (!seen.insert(parent).second)
            return set.name;
        ancestors.push_back(&next->second);
        parent = next->second.parent;
    }
    std::string name;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        name += (*it)->name + "/";
    return name + set.name;
}

std::vector<TagDescriptor> QueryExtractor::extractTags(const SetMap& sets, const std::vector<Row>& fonts)
{
    std::map<std::string, std::vector<std::string>> byName;
    std::map<std::string, std::optional<std::string>> names;
    std::set<std::string> reported;
    for (const auto& row : fonts) {
        if (row.size() < 2)
            continue;
        const std::string& id = row[0];
        auto known = names.find(id);
        if (known == names.end())
            known = names.emplace(id, tagName(id, sets)).first;
        if (!known->second) {
            if (reported.insert(id).second)
                Logger::warning({"Could not get tag name", id});
            continue;
        }
        byName[*known->second].push_back(row[1]);
    }
    std::vector<TagDescriptor> descriptors;
    for (auto& [name, members] : byName)
        if (auto tag = tagFromOtherManagerName(name))
            descriptors.push_back({std::move(*tag), std::move(members)});
    return descriptors;
}

} // namespace glyphora::exchange
