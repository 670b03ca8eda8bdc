#include "exchange/QueryExtractor.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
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
    if (!folder_.empty())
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

    // Without a log to fold in, the file is read where it is: nothing is
    // copied (a sparse file of 1 GiB once was, whole) and, opened immutable,
    // nothing is written beside it.
    fs::path wal = database;
    wal += "-wal";
    const auto walSize = fs::file_size(wal, error);
    if (error || walSize == 0)
        return std::shared_ptr<const DatabaseSnapshot>(new DatabaseSnapshot({}, database));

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

// The URI of a file opened immutable: every byte but the plainest escaped,
// so that no "?" or "#" in a folder name reads as a parameter.
std::string immutableURI(const fs::path& file)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.native()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
            c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += digits[c >> 4];
            uri += digits[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// The names the statement text mentions, lower-cased: every run of letters,
// digits and underscores. The statements are our own text; a name among
// them that the database holds as a view instead of a table is refused.
std::set<std::string> mentionedNames(const std::string& sql)
{
    std::set<std::string> names;
    std::string name;
    for (const char c : sql + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!name.empty()) {
            names.insert(std::move(name));
            name.clear();
        }
    }
    return names;
}

// The first mentioned name that the database holds as a view; none without one.
std::optional<std::string> mentionedView(sqlite3* handle, const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT lower(name) FROM sqlite_schema WHERE type = 'view'", -1, &statement,
                           nullptr) != SQLITE_OK)
        return std::nullopt; // not a database: the statement's own preparation says so
    const auto names = mentionedNames(sql);
    std::optional<std::string> found;
    while (!found && sqlite3_step(statement) == SQLITE_ROW)
        if (const auto* view = sqlite3_column_text(statement, 0);
            view && names.count(reinterpret_cast<const char*>(view)))
            found = reinterpret_cast<const char*>(view);
    sqlite3_finalize(statement);
    return found;
}

struct Budget {
    std::chrono::steady_clock::time_point deadline;
    std::int64_t memoryBytes = 0;
    bool exceeded = false;
};

int checkBudget(void* context)
{
    auto* budget = static_cast<Budget*>(context);
    if (std::chrono::steady_clock::now() > budget->deadline || sqlite3_memory_used() > budget->memoryBytes)
        budget->exceeded = true;
    return budget->exceeded ? 1 : 0;
}

} // namespace

std::vector<QueryExtractor::Row> QueryExtractor::query(const std::string& sql, const DatabaseSnapshot& database,
                                                       const Limits& limits)
{
    Connection connection;
    const int opened = database.inPlace()
                         ? sqlite3_open_v2(immutableURI(database.path()).c_str(), &connection.handle,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                         : sqlite3_open_v2(database.path().c_str(), &connection.handle, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK)
        raise(SqliteError::couldNotOpen, connectionMessage(connection.handle));
    sqlite3_limit(connection.handle, SQLITE_LIMIT_LENGTH, maxValueBytes);
    // Another program's schema may call no function with side effects.
    sqlite3_db_config(connection.handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    Budget budget{std::chrono::steady_clock::now() + limits.timeLimit, sqlite3_memory_used() + limits.memoryBytes};
    sqlite3_progress_handler(connection.handle, 1000, checkBudget, &budget);
    // A view where a table is expected can hold any query, an endless one too.
    if (auto view = mentionedView(connection.handle, sql))
        raise(SqliteError::notATable, *view + " is a view");
    int persist = 0;
    if (sqlite3_file_control(connection.handle, nullptr, SQLITE_FCNTL_PERSIST_WAL, &persist) != SQLITE_OK) {
        const auto message = connectionMessage(connection.handle);
        Logger::debug({"Could not set cleanup wal", message.empty() ? std::string("Nil") : message});
    }
    if (sqlite3_prepare_v2(connection.handle, sql.c_str(), -1, &connection.statement, nullptr) != SQLITE_OK
        || !connection.statement) {
        if (budget.exceeded)
            raise(SqliteError::tooCostly, "the query ran too long or used too much memory");
        raise(SqliteError::couldNotPrepare, connectionMessage(connection.handle));
    }
    const int columns = sqlite3_column_count(connection.statement);
    if (columns < 1)
        raise(SqliteError::noColumns);

    std::vector<Row> rows;
    std::size_t bytes = 0;
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_step(connection.statement)) == SQLITE_ROW) {
        if (rows.size() >= maxRows)
            raise(SqliteError::tooManyRows, "more than " + std::to_string(maxRows) + " rows");
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            const auto* text = sqlite3_column_text(connection.statement, column);
            if (text) {
                row.emplace_back(reinterpret_cast<const char*>(text));
                bytes += row.back().size();
            } else if (sqlite3_column_type(connection.statement, column) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                raise(SqliteError::couldNotGetColumn, "column " + std::to_string(column));
            }
        }
        if (bytes > maxResultBytes)
            raise(SqliteError::tooManyRows, "more than " + std::to_string(maxResultBytes) + " bytes");
        rows.push_back(std::move(row));
    }
    if (stepped == SQLITE_INTERRUPT || stepped == SQLITE_TOOBIG || stepped == SQLITE_NOMEM || budget.exceeded)
        raise(SqliteError::tooCostly, "the query ran too long or used too much memory");
    // Any other error (a damaged page, a write refused by the read-only copy)
    // fails the query: the rows read so far would import only part of the
    // user's sets without a word.
    if (stepped != SQLITE_DONE)
        raise(SqliteError::couldNotRead, connectionMessage(connection.handle));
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
