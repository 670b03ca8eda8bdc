#pragma once
// Reading other font managers' SQLite libraries into tags. One query yields
// the sets (id, parent id, name, further columns ignored), a second one the
// memberships (set id, PostScript name); the set hierarchy becomes a path
// name joined by "/".
//
// Another program's database is outside input and is never written. A file
// without a write-ahead log is opened in place, read-only and immutable (no
// lock, no companion file made); one whose latest rows live in a "-wal" file
// is copied with its companions into a private temporary folder (after a
// size check) and the copy is opened read-only. A name a query mentions may
// not be a view (which can hold an endless recursive query) in the database.
// Each query stops at a time limit and when SQLite's memory passes a bound,
// no value may be longer than maxValueBytes, and the rows read into memory
// are capped in number and bytes. Names from the other program reach the
// library only as tags of the user's (see tagFromOtherManagerName).

#include "library/ExtractedTags.h"
#include "library/TagDescriptor.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora::exchange {

// A reader of another program's library (or of the desktop's collections):
// the groups of sets it found. May throw.
class AppTagExtracting {
public:
    virtual ~AppTagExtracting() = default;
    virtual std::vector<ExtractedTags> extract() = 0;
};

// A reader of one kind of set. May throw.
class TagExtracting {
public:
    virtual ~TagExtracting() = default;
    virtual std::vector<TagDescriptor> tagDescriptors() = 0;
};

// The tag a set name of another program becomes: white space and then "/"
// trimmed at both ends, a leading "!" (an inversion when read back) replaced
// with "_", then read as
// a stored tag name. Anything that reads as one of the program's own tags
// becomes the user's tag "_" + that name. None for a name that is empty once
// trimmed.
std::optional<Tag> tagFromOtherManagerName(std::string_view name);

// The private copy of another program's database, removed with this object.
class DatabaseSnapshot {
public:
    // The largest database (with its write-ahead log) that is read.
    static constexpr std::uintmax_t maxDatabaseBytes = 1024ull * 1024ull * 1024ull;

    // Copies `database` and its "-wal"/"-shm" files when present; throws
    // Error<QueryExtractor::SqliteError> (couldNotOpen for a missing or
    // unreadable file or a folder, tooLarge above maxDatabaseBytes).
    static std::shared_ptr<const DatabaseSnapshot> make(const std::filesystem::path& database);
    ~DatabaseSnapshot();
    DatabaseSnapshot(const DatabaseSnapshot&) = delete;
    DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

    // The file to open: the copy, or the database itself.
    const std::filesystem::path& path() const noexcept { return copy_; }
    // Whether path() is the other program's own file, opened immutable.
    bool inPlace() const noexcept { return folder_.empty(); }

private:
    DatabaseSnapshot(std::filesystem::path folder, std::filesystem::path copy);
    // Empty when the database is read in place.
    std::filesystem::path folder_;
    std::filesystem::path copy_;
};

// What one query of another program's database may spend.
struct QueryLimits {
    std::chrono::milliseconds timeLimit{20000};
    // Bound on the memory SQLite holds in this process while the query runs.
    std::int64_t memoryBytes = std::int64_t(512) << 20;
};

struct QueryExtractor : TagExtracting {
    enum class SqliteError {
        couldNotOpen,      // the file could not be opened (SQLite's message)
        couldNotPrepare,   // the SQL text was refused (SQLite's message)
        couldNotGetColumn, // a value is neither text nor NULL
        noColumns,         // the statement has no result columns
        tooLarge,          // the database is larger than DatabaseSnapshot::maxDatabaseBytes
        tooManyRows,       // a result has more than maxRows rows, or more than maxResultBytes
        notATable,         // a name the query mentions is a view in the database (the message names it)
        tooCostly,         // the query ran past its time limit or SQLite's memory bound
        couldNotRead,      // reading the result failed part way, as in a damaged database (SQLite's message)
    };
    // The most rows one query may hold in memory, and their bytes.
    static constexpr std::size_t maxRows = 2'000'000;
    static constexpr std::size_t maxResultBytes = std::size_t(256) << 20;
    // The longest text or blob a query may make.
    static constexpr int maxValueBytes = 1 << 20;
    using Limits = QueryLimits;

    struct FontSet {
        std::string name;   // cleaned: "/" replaced with "-", trimmed
        std::string id;
        std::string parent; // empty at the top level
        bool operator==(const FontSet&) const = default;
    };
    using Row = std::vector<std::string>;
    using SetMap = std::map<std::string, FontSet>;

    QueryExtractor() = default;
    QueryExtractor(std::filesystem::path database, std::string fontQuery, std::string setQuery,
                   std::shared_ptr<const DatabaseSnapshot> snapshot = {});

    std::filesystem::path database;
    std::string fontQuery;
    std::string setQuery;
    // When set, the copy read instead of copying `database` for each call.
    std::shared_ptr<const DatabaseSnapshot> snapshot;

    // The memberships over the sets; throws the first query's failure.
    std::vector<TagDescriptor> tagDescriptors() override;

    // Every row of the statement, each value as text (NULL as empty text).
    // Throws Error<SqliteError>. An error while stepping ends the result.
    static std::vector<Row> query(const std::string& sql, const DatabaseSnapshot& database, const Limits& limits = {});
    static std::vector<Row> query(const std::string& sql, const std::filesystem::path& database);

    // Rows of fewer than three values are skipped; a later id replaces an earlier one.
    static SetMap fontSets(const std::vector<Row>& rows);
    // The names of the set and its ancestors present in the map, joined by
    // "/"; a set whose ancestry runs in a circle keeps its own name alone.
    static std::optional<std::string> tagName(const std::string& setId, const SetMap& sets);
    // One descriptor per path name, fonts in row order; a set id without a
    // name is dropped with one warning. Sorted by tag for a stable result.
    static std::vector<TagDescriptor> extractTags(const SetMap& sets, const std::vector<Row>& fonts);
};

} // namespace glyphora::exchange
