#pragma once
// The library's schema at run time, built from the stored classes' own field
// lists and relation descriptors: tables, columns with their kinds and
// defaults, lists (join tables with a position, duplicates allowed), back
// links and indexes. It writes the schema's SQL and is the fixed whitelist of
// names that queries may use.

#include "storage/StoredObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

enum class ValueKind { text, integer, real, boolean, date, data, link };

struct ColumnSchema {
    std::string name;
    ValueKind kind = ValueKind::text;
    bool optional = false; // NULL allowed: optional properties and links
    bool unique = false;   // the class's primary key
    bool indexed = false;  // asked for by the class, and every link
    bool folded = false;   // text kept with a folded copy in the column foldedName()
    bool foldedIndexed = false; // the folded copy has an index of its own
    bool wordSearched = false;  // the folded copy is in the class's search table
    // A text column's bound in code points (foundation/TextBounds.h): what the
    // store keeps of a value it writes and reads of a value stored before.
    std::size_t maxCodePoints = 0;
    StoredValue defaultValue;
    std::string linkTarget; // the target class of a link

    // The column that holds foldForComparison(value, true) of a folded column,
    // NULL where the value is NULL. No property name contains the colon.
    std::string foldedName() const { return name + ":folded"; }
};

// A to-many list of ownerClass: rows (owner, target, position) in joinTable;
// or, for a packed list, one row per owner whose column targetColumn holds
// the owner's target keys in list order (storage/PackedKeys.h).
struct ListSchema {
    std::string name;
    std::string ownerClass;
    std::string targetClass;
    std::string joinTable;
    std::string ownerColumn;
    std::string targetColumn;
    bool packed = false;
};

// The objects of sourceClass whose link or list sourceProperty refers to the owner.
struct BackLinkSchema {
    std::string name;
    std::string sourceClass;
    std::string sourceProperty;
    bool viaList = false;
};

struct ClassSchema {
    std::string name;
    std::string table;
    std::string primaryKey; // empty when the class has none
    std::vector<ColumnSchema> columns; // declared order; the hidden key is not among them
    std::vector<ListSchema> lists;
    std::vector<BackLinkSchema> backLinks;

    const ColumnSchema* column(std::string_view columnName) const;
    // The position of a column in columns and in a stored row; -1 when unknown.
    int columnIndex(std::string_view columnName) const;
    const ListSchema* list(std::string_view listName) const;
    const BackLinkSchema* backLink(std::string_view backLinkName) const;
    // The full-text table of the folded copies of the word-searched columns,
    // rowid for rowid with the class's table and kept in step with it by
    // triggers in the same writes; empty when no column is word-searched. Its
    // columns bear the folded copies' names.
    std::string searchTable() const;
    // The table that pauses the search table's triggers within a write (see
    // Database::pauseSearchIndex()); empty when there is no search table.
    std::string searchPauseTable() const;
    // The table where the search table's triggers queue what the rows'
    // changes take out of the index and put into it, in order, until the
    // write moves them into the search table (Database::Impl::flushSearchIndexes());
    // empty when there is no search table. The triggers cannot write the
    // search table themselves: the schema may not use a virtual table.
    std::string searchQueueTable() const;
};

class LibrarySchema {
public:
    static constexpr std::int64_t version = 17;
    // Marks a file as a Glyphora library ("GLYP").
    static constexpr std::int32_t applicationId = 0x474C5950;
    // The hidden INTEGER PRIMARY KEY of every class table.
    static constexpr std::string_view keyColumn = "_key";
    // The table of the numbers the library keeps about its own data
    // (Database::storedNumber()), by name.
    static constexpr std::string_view valuesTable = "library_values";

    static const LibrarySchema& shared();

    const std::vector<ClassSchema>& classes() const { return classes_; }
    // Throws std::out_of_range for a name that is not a stored class.
    const ClassSchema& classNamed(std::string_view name) const;
    const ClassSchema* classForTable(std::string_view table) const;
    std::vector<const ListSchema*> lists() const;

    // The statements that bring a database whose tables hold the given columns
    // (table -> column names) and the given indexes to this schema: missing
    // tables are created, missing columns added with their defaults, missing
    // indexes made; nothing when all is there. A missing unique column cannot
    // be added to a table that exists; that throws Database::DatabaseError::openFailed.
    // A folded copy that is added here is empty: the store fills it (fillFolded).
    // A missing search table is made with its triggers and filled from the
    // rows; a missing trigger of one that exists is made.
    std::vector<std::string> reconcileStatements(const std::map<std::string, std::set<std::string>>& tables,
                                                 const std::set<std::string>& indexes,
                                                 const std::set<std::string>& triggers) const;
    // The statements that make the whole schema in an empty file.
    std::vector<std::string> creationStatements() const { return reconcileStatements({}, {}, {}); }

private:
    LibrarySchema();
    std::vector<ClassSchema> classes_;
};

// The value of a folded column's copy for its value: foldForComparison(text, true),
// NULL for NULL.
StoredValue foldedValue(const StoredValue& value);

// The SQL function that reads at most the bound of a text, as
// textbounds::cut does; any other value passes through.
inline constexpr const char* boundedFunction = "glyphora_bounded";
// The value of a column as the store reads it: `expression` (the column over
// some alias) cut to the column's bound, or `expression` itself for a column
// without one. SQLite still brings the whole value into memory for the
// moment it is cut, one value at a time; only the cut is kept.
std::string boundedRead(const std::string& expression, const ColumnSchema& column);
// The value as the store writes it: text cut to the column's bound.
StoredValue boundedValue(const StoredValue& value, const ColumnSchema& column);

// An identifier in double quotes, for SQL text built from schema names only.
std::string sqlName(std::string_view identifier);

} // namespace glyphora
