#include "storage/LibrarySchema.h"

#include "foundation/Error.h"
#include "foundation/StorePredicate.h"
#include "foundation/TextBounds.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/ManagedVarAxis.h"
#include "storage/PackedKeys.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace glyphora {

std::string sqlName(std::string_view identifier)
{
    std::string out = "\"";
    for (char c : identifier) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

StoredValue foldedValue(const StoredValue& value)
{
    if (auto* text = std::get_if<std::string>(&value))
        return foldForComparison(*text, true);
    return std::monostate{};
}

std::string boundedRead(const std::string& expression, const ColumnSchema& column)
{
    if (column.kind != ValueKind::text || column.maxCodePoints == 0)
        return expression;
    return std::string(boundedFunction) + "(" + expression + ", " + std::to_string(column.maxCodePoints) + ")";
}

StoredValue boundedValue(const StoredValue& value, const ColumnSchema& column)
{
    auto* text = std::get_if<std::string>(&value);
    if (!text || column.maxCodePoints == 0)
        return value;
    const std::string_view kept = textbounds::cut(*text, column.maxCodePoints);
    return kept.size() == text->size() ? value : StoredValue(std::string(kept));
}

const ColumnSchema* ClassSchema::column(std::string_view columnName) const
{
    int index = columnIndex(columnName);
    return index < 0 ? nullptr : &columns[static_cast<std::size_t>(index)];
}

int ClassSchema::columnIndex(std::string_view columnName) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == columnName)
            return static_cast<int>(i);
    return -1;
}

const ListSchema* ClassSchema::list(std::string_view listName) const
{
    for (const auto& l : lists)
        if (l.name == listName)
            return &l;
    return nullptr;
}

const BackLinkSchema* ClassSchema::backLink(std::string_view backLinkName) const
{
    for (const auto& b : backLinks)
        if (b.name == backLinkName)
            return &b;
    return nullptr;
}

std::string ClassSchema::searchTable() const
{
    for (const auto& c : columns)
        if (c.wordSearched)
            return table + "_search";
    return {};
}

std::string ClassSchema::searchPauseTable() const
{
    const std::string search = searchTable();
    return search.empty() ? search : search + "_pause";
}

std::string ClassSchema::searchQueueTable() const
{
    const std::string search = searchTable();
    return search.empty() ? search : search + "_queue";
}

namespace {

// Every text column's bound, in this one place: paths and the tags named
// after them hold paths, notes hold a user's pages, everything else is a name.
std::size_t textBound(const std::string& table, const std::string& column)
{
    if ((table == "font" || table == "missing") && column == "notes")
        return textbounds::notes;
    if ((table == "bookmark" && column == "path") || (table == "tag" && column == "name"))
        return textbounds::path;
    // The lower-cased localized name and name, one after the other.
    if (table == "family" && column == "sortName")
        return 2 * textbounds::name;
    return textbounds::name;
}

template <typename T>
struct ColumnKind;
template <> struct ColumnKind<std::string> { static constexpr ValueKind kind = ValueKind::text; };
template <> struct ColumnKind<std::int64_t> { static constexpr ValueKind kind = ValueKind::integer; };
template <> struct ColumnKind<double> { static constexpr ValueKind kind = ValueKind::real; };
template <> struct ColumnKind<bool> { static constexpr ValueKind kind = ValueKind::boolean; };
template <> struct ColumnKind<Date> { static constexpr ValueKind kind = ValueKind::date; };
template <> struct ColumnKind<Bytes> { static constexpr ValueKind kind = ValueKind::data; };

template <typename T>
void describe(ColumnSchema& column, const T& sample)
{
    column.kind = ColumnKind<T>::kind;
    // A record takes its creation-time clock; a column added to existing rows takes the epoch.
    column.defaultValue = column.kind == ValueKind::date ? StoredValue(0.0) : stored::toStored(sample);
}

template <typename T>
void describe(ColumnSchema& column, const std::optional<T>&)
{
    describe(column, T{});
    column.optional = true;
    column.defaultValue = std::monostate{};
}

template <typename T>
void describe(ColumnSchema& column, const Link<T>&)
{
    column.kind = ValueKind::link;
    column.optional = true;
    column.indexed = true;
    column.linkTarget = std::string(T::info.name);
    column.defaultValue = std::monostate{};
}

template <StoredClass T>
ClassSchema describeClass()
{
    ClassSchema cls;
    cls.name = T::info.name;
    cls.table = T::info.table;
    cls.primaryKey = T::info.primaryKey;
    const T sample{};
    T::fields(sample, [&](std::string_view name, const auto& field, unsigned flags = 0) {
        ColumnSchema column;
        column.name = name;
        describe(column, field);
        column.indexed = column.indexed || (flags & indexed);
        column.folded = (flags & folded) && column.kind == ValueKind::text;
        column.foldedIndexed = column.folded && (flags & foldedIndexed);
        column.unique = name == T::info.primaryKey;
        if (column.kind == ValueKind::text)
            column.maxCodePoints = textBound(cls.table, column.name);
        cls.columns.push_back(std::move(column));
    });
    return cls;
}

template <typename Owner, typename Target>
void addList(ClassSchema& owner, ListOf<Owner, Target> list)
{
    owner.lists.push_back({std::string(list.name), std::string(Owner::info.name), std::string(Target::info.name),
                           std::string(list.joinTable), std::string(Owner::info.table),
                           std::string(Target::info.table)});
}

template <typename Target, typename Source>
void addBackLink(ClassSchema& target, BackLinkOf<Target, Source> backLink, bool viaList)
{
    target.backLinks.push_back(
        {std::string(backLink.name), std::string(Source::info.name), std::string(backLink.sourceProperty), viaList});
}

std::string literal(const StoredValue& value)
{
    if (auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        std::string text = buffer;
        if (text.find_first_of(".e") == std::string::npos)
            text += ".0";
        return text;
    }
    if (auto* s = std::get_if<std::string>(&value)) {
        std::string out = "'";
        for (char c : *s) {
            if (c == '\'')
                out += '\'';
            out += c;
        }
        return out + "'";
    }
    if (std::holds_alternative<Bytes>(value))
        return "x''"; // every default blob is empty
    return "NULL";
}

const char* sqlType(ValueKind kind)
{
    switch (kind) {
    case ValueKind::text: return "TEXT";
    case ValueKind::real:
    case ValueKind::date: return "REAL";
    case ValueKind::data: return "BLOB";
    case ValueKind::integer:
    case ValueKind::boolean:
    case ValueKind::link: break;
    }
    return "INTEGER";
}

std::string columnDefinition(const ColumnSchema& column, const LibrarySchema& schema)
{
    std::string sql = sqlName(column.name) + " " + sqlType(column.kind);
    if (!column.optional)
        sql += " NOT NULL DEFAULT " + literal(column.defaultValue);
    if (column.unique)
        sql += " UNIQUE";
    if (column.kind == ValueKind::boolean)
        sql += " CHECK (" + sqlName(column.name) + " IN (0, 1))";
    if (column.kind == ValueKind::link)
        sql += " REFERENCES " + sqlName(schema.classNamed(column.linkTarget).table) + "(" +
               sqlName(LibrarySchema::keyColumn) + ") ON DELETE SET NULL";
    return sql;
}

// The folded copy: plain text, NULL until the store writes it.
std::string foldedDefinition(const ColumnSchema& column) { return sqlName(column.foldedName()) + " TEXT"; }

std::string createClassTable(const ClassSchema& cls, const LibrarySchema& schema)
{
    std::string sql = "CREATE TABLE " + sqlName(cls.table) + " (" + sqlName(LibrarySchema::keyColumn) +
                      " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& column : cls.columns)
        sql += ", " + columnDefinition(column, schema);
    for (const auto& column : cls.columns)
        if (column.folded)
            sql += ", " + foldedDefinition(column);
    return sql + ") STRICT";
}

// A list's elements, clustered by owner and position: appending to the
// lists of new faces writes the table and one index (of targets) rather
// than a table of row keys and two indexes, and an owner's elements are read
// in order straight from the table. Positions are unique within a list.
// The key's columns come first, in the key's order: SQLite 3.40 finds NULL
// values that are not there when its integrity check reads a table without
// row keys whose columns are declared in another order than they are stored.
std::string createJoinTable(const ListSchema& list, const LibrarySchema& schema, const std::string& table)
{
    if (list.packed)
        // An owner's row is keyed by the owner itself; a list that empties loses its row.
        return "CREATE TABLE " + sqlName(table) + " (" + sqlName(list.ownerColumn) +
               " INTEGER PRIMARY KEY REFERENCES " + sqlName(schema.classNamed(list.ownerClass).table) + "(" +
               sqlName(LibrarySchema::keyColumn) + ") ON DELETE CASCADE, " + sqlName(list.targetColumn) +
               " BLOB NOT NULL) STRICT";
    auto reference = [&](const std::string& className) {
        return " INTEGER NOT NULL REFERENCES " + sqlName(schema.classNamed(className).table) + "(" +
               sqlName(LibrarySchema::keyColumn) + ") ON DELETE CASCADE";
    };
    return "CREATE TABLE " + sqlName(table) + " (" + sqlName(list.ownerColumn) + reference(list.ownerClass) +
           ", \"position\" INTEGER NOT NULL, " + sqlName(list.targetColumn) + reference(list.targetClass) +
           ", PRIMARY KEY (" + sqlName(list.ownerColumn) + ", \"position\")) STRICT, WITHOUT ROWID";
}

// A join table of an older version, whose rows had keys of their own (and
// positions that could tie, the key deciding): its elements move into a
// table of the current shape, numbered 0, 1, 2... in their list order.
// Elements of objects that are no longer stored (left by a file changed
// without its foreign keys) are left behind: no list shows them.
std::vector<std::string> rebuildJoinTable(const ListSchema& list, const LibrarySchema& schema)
{
    const std::string table = sqlName(list.joinTable), rebuilt = list.joinTable + "_rebuilt";
    const std::string owner = sqlName(list.ownerColumn), target = sqlName(list.targetColumn),
                      key = sqlName(LibrarySchema::keyColumn);
    auto stored = [&](const std::string& column, const std::string& className) {
        return column + " IN (SELECT " + key + " FROM " + sqlName(schema.classNamed(className).table) + ")";
    };
    return {
        createJoinTable(list, schema, rebuilt),
        "INSERT INTO " + sqlName(rebuilt) + " (" + owner + ", " + target + ", \"position\") SELECT " + owner + ", " +
            target + ", row_number() OVER (PARTITION BY " + owner + " ORDER BY \"position\", " + key + ") - 1 FROM " +
            table + " WHERE " + stored(owner, list.ownerClass) + " AND " + stored(target, list.targetClass),
        "DROP TABLE " + table,
        "ALTER TABLE " + sqlName(rebuilt) + " RENAME TO " + table,
    };
}

// A join table of an older version (a row per element, with or without a
// key of its own) packed into one row per owner: each owner's elements in
// their list order (position, then the row's key where positions could tie).
// Elements of objects that are no longer stored are left behind, as above.
std::vector<std::string> packJoinTable(const ListSchema& list, const LibrarySchema& schema, bool rowsHaveKeys)
{
    const std::string table = sqlName(list.joinTable), packed = list.joinTable + "_packed";
    const std::string owner = sqlName(list.ownerColumn), target = sqlName(list.targetColumn),
                      key = sqlName(LibrarySchema::keyColumn);
    auto stored = [&](const std::string& column, const std::string& className) {
        return column + " IN (SELECT " + key + " FROM " + sqlName(schema.classNamed(className).table) + ")";
    };
    return {
        createJoinTable(list, schema, packed),
        "INSERT INTO " + sqlName(packed) + " (" + owner + ", " + target + ") SELECT " + owner + ", " +
            packedkeys::packFunction + "(\"position\", " + (rowsHaveKeys ? key : std::string("0")) + ", " + target +
            ") FROM " + table + " WHERE " + stored(owner, list.ownerClass) + " AND " +
            stored(target, list.targetClass) + " GROUP BY " + owner,
        "DROP TABLE " + table,
        "ALTER TABLE " + sqlName(packed) + " RENAME TO " + table,
    };
}

std::string createIndex(const std::string& name, const std::string& table, const std::vector<std::string>& columns)
{
    std::string sql = "CREATE INDEX " + sqlName(name) + " ON " + sqlName(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + sqlName(columns[i]);
    return sql + ")";
}

// The triggers that keep the search table of a class in step with the
// class's rows, the table they queue the index's changes in, and the table
// that pauses them. The triggers write no virtual table: the library's
// schema is not trusted to (a file may come from anywhere), so they queue
// each change of the index, a row's old values to take out and its new ones
// to put in, and the write moves the queue into the search table in one
// statement before it commits (Database::Impl::flushSearchIndexes()); no
// other connection ever sees the queue filled.
// A row of the pause table holds the class's highest key when a write
// paused the index: the rows above it are left to
// Database::resumeSearchIndex(), which puts them into the index in one
// statement before the transaction ends. An import of hundreds of faces
// would otherwise queue every face's names only for the index to take them
// one by one.
std::vector<std::string> createSearchTriggers(const ClassSchema& cls)
{
    const std::string queue = sqlName(cls.searchQueueTable()), table = sqlName(cls.table),
                      key = sqlName(LibrarySchema::keyColumn), pause = sqlName(cls.searchPauseTable());
    std::vector<std::string> names;
    for (const auto& column : cls.columns)
        if (column.wordSearched)
            names.push_back(sqlName(column.foldedName()));
    auto joined = [&](const std::string& prefix) {
        std::string list;
        for (const auto& name : names)
            list += ", " + prefix + name;
        return list;
    };
    std::string changed;
    for (const auto& name : names)
        changed += std::string(changed.empty() ? "" : " OR ") + "old." + name + " IS NOT new." + name;
    auto unpaused = [&](const char* row) {
        return "NOT EXISTS (SELECT 1 FROM " + pause + " WHERE " + row + "." + key + " > \"after\")";
    };
    std::string queueColumns;
    for (const auto& name : names)
        queueColumns += ", " + name + " TEXT";
    const std::string trigger = "CREATE TRIGGER IF NOT EXISTS ";
    auto queued = [&](const char* row, bool removes) {
        return "INSERT INTO " + queue + " (\"row\", \"removes\"" + joined("") + ") VALUES (" + row + "." + key +
               (removes ? ", 1" : ", 0") + joined(std::string(row) + ".") + "); ";
    };
    return {
        "CREATE TABLE IF NOT EXISTS " + pause + " (\"after\" INTEGER NOT NULL) STRICT",
        "CREATE TABLE IF NOT EXISTS " + queue +
            " (\"order\" INTEGER PRIMARY KEY, \"row\" INTEGER NOT NULL, \"removes\" INTEGER NOT NULL" +
            queueColumns + ") STRICT",
        trigger + sqlName(cls.searchTable() + "_insert") + " AFTER INSERT ON " + table + " WHEN " + unpaused("new") +
            " BEGIN " + queued("new", false) + "END",
        trigger + sqlName(cls.searchTable() + "_delete") + " AFTER DELETE ON " + table + " WHEN " + unpaused("old") +
            " BEGIN " + queued("old", true) + "END",
        // Most updates of a row leave its names alone: those cost nothing here.
        trigger + sqlName(cls.searchTable() + "_update") + " AFTER UPDATE ON " + table + " WHEN (" + changed +
            ") AND " + unpaused("old") + " BEGIN " + queued("old", true) + queued("new", false) + "END",
    };
}

// The names of a search table's triggers after the search table's own.
constexpr const char* searchTriggerSuffixes[] = {"_insert", "_delete", "_update"};

// The search table of a class over the folded copies of its word-searched
// columns, its triggers, and its first filling from the rows already stored.
// The trigram tokenizer indexes every run of three characters, so a term of
// three or more characters is found anywhere inside a value, as instr()
// would find it; the copies are folded already, so it compares them as they
// are (case_sensitive 1). The table holds only the index: its content is the
// class's own table.
std::vector<std::string> createSearchTable(const ClassSchema& cls)
{
    const std::string search = sqlName(cls.searchTable()), table = sqlName(cls.table),
                      key = sqlName(LibrarySchema::keyColumn);
    std::string columns;
    for (const auto& column : cls.columns)
        if (column.wordSearched)
            columns += sqlName(column.foldedName()) + ", ";
    // The triggers first: the table's own statements, made when it is
    // created, would otherwise be made again after each later change of the
    // schema (and SQLite would log each time).
    auto statements = createSearchTriggers(cls);
    statements.push_back("CREATE VIRTUAL TABLE " + search + " USING fts5(" + columns + "content=" + table +
                         ", content_rowid=" + key + ", tokenize='trigram case_sensitive 1')");
    statements.push_back("INSERT INTO " + search + "(" + search + ") VALUES ('rebuild')");
    return statements;
}

} // namespace

LibrarySchema::LibrarySchema()
{
    auto font = describeClass<ManagedFont>();
    // A word typed in the search field is looked for in these names: their
    // folded copies go into the fonts' search table.
    for (auto& column : font.columns)
        column.wordSearched = column.folded && (column.name == "name" || column.name == "displayName" ||
                                                column.name == "localizedDisplayName" || column.name == "notes");
    auto family = describeClass<ManagedFamily>();
    auto tag = describeClass<ManagedTag>();
    auto bookmark = describeClass<ManagedBookmark>();
    auto directory = describeClass<ManagedDirectory>();
    auto missing = describeClass<ManagedMissing>();
    auto feature = describeClass<ManagedFeature>();
    auto language = describeClass<ManagedLanguage>();
    auto varAxis = describeClass<ManagedVarAxis>();

    addList(font, ManagedFont::tags);
    addList(font, ManagedFont::features);
    addList(font, ManagedFont::languages);
    // A face lists some 45 languages, written by every import: packed into
    // one row per face, they cost the write a row per face rather than one
    // per language, and the language filter reads them with one scan.
    font.lists.back().packed = true;
    addList(font, ManagedFont::variationAxes);
    addList(missing, ManagedMissing::tags);

    addBackLink(family, ManagedFamily::fonts, false);
    addBackLink(tag, ManagedTag::fonts, true);
    addBackLink(tag, ManagedTag::directory, false);
    addBackLink(tag, ManagedTag::children, false);
    addBackLink(bookmark, ManagedBookmark::fonts, false);
    addBackLink(bookmark, ManagedBookmark::dir, false);

    classes_ = {std::move(font), std::move(family), std::move(tag), std::move(bookmark), std::move(directory),
                std::move(missing), std::move(feature), std::move(language), std::move(varAxis)};
}

const LibrarySchema& LibrarySchema::shared()
{
    static const LibrarySchema schema;
    return schema;
}

const ClassSchema& LibrarySchema::classNamed(std::string_view name) const
{
    for (const auto& cls : classes_)
        if (cls.name == name)
            return cls;
    throw std::out_of_range("not a stored class: " + std::string(name));
}

const ClassSchema* LibrarySchema::classForTable(std::string_view table) const
{
    for (const auto& cls : classes_)
        if (cls.table == table)
            return &cls;
    return nullptr;
}

std::vector<const ListSchema*> LibrarySchema::lists() const
{
    std::vector<const ListSchema*> all;
    for (const auto& cls : classes_)
        for (const auto& list : cls.lists)
            all.push_back(&list);
    return all;
}

std::vector<std::string> LibrarySchema::reconcileStatements(const std::map<std::string, std::set<std::string>>& tables,
                                                            const std::set<std::string>& indexes,
                                                            const std::set<std::string>& triggers) const
{
    std::vector<std::string> statements;
    if (!tables.count(std::string(valuesTable)))
        statements.push_back("CREATE TABLE " + sqlName(valuesTable) +
                             " (\"name\" TEXT PRIMARY KEY, \"value\" INTEGER NOT NULL) STRICT, WITHOUT ROWID");
    auto index = [&](const std::string& table, const std::string& suffix, const std::vector<std::string>& columns) {
        std::string name = table + "_" + suffix;
        if (!indexes.count(name))
            statements.push_back(createIndex(name, table, columns));
    };
    for (const auto& cls : classes_) {
        auto table = tables.find(cls.table);
        if (table == tables.end()) {
            statements.push_back(createClassTable(cls, *this));
        } else {
            for (const auto& column : cls.columns) {
                if (table->second.count(column.name))
                    continue;
                if (column.unique)
                    raise(Database::DatabaseError::openFailed,
                          "the table " + cls.table + " lacks its key column " + column.name);
                statements.push_back("ALTER TABLE " + sqlName(cls.table) + " ADD COLUMN " +
                                     columnDefinition(column, *this));
            }
            for (const auto& column : cls.columns)
                if (column.folded && !table->second.count(column.foldedName()))
                    statements.push_back("ALTER TABLE " + sqlName(cls.table) + " ADD COLUMN " +
                                         foldedDefinition(column));
        }
        for (const auto& column : cls.columns) {
            if (column.indexed)
                index(cls.table, column.name, {column.name});
            if (column.foldedIndexed)
                index(cls.table, column.foldedName(), {column.foldedName()});
        }
    }
    for (const ListSchema* list : lists()) {
        auto table = tables.find(list->joinTable);
        if (list->packed) {
            if (table == tables.end())
                statements.push_back(createJoinTable(*list, *this, list->joinTable));
            else if (table->second.count("position"))
                for (auto& statement : packJoinTable(*list, *this, table->second.count(std::string(keyColumn)) > 0))
                    statements.push_back(std::move(statement));
            continue;
        }
        if (table == tables.end()) {
            statements.push_back(createJoinTable(*list, *this, list->joinTable));
        } else if (table->second.count(std::string(keyColumn))) {
            for (auto& statement : rebuildJoinTable(*list, *this))
                statements.push_back(std::move(statement));
            // Its indexes went with the old table.
            statements.push_back(createIndex(list->joinTable + "_target", list->joinTable,
                                             {list->targetColumn, list->ownerColumn}));
            continue;
        }
        // The owner's elements in order come from the table's own key.
        index(list->joinTable, "target", {list->targetColumn, list->ownerColumn});
    }
    // Last, after every other change of the schema (see createSearchTable).
    for (const auto& cls : classes_) {
        const std::string search = cls.searchTable();
        if (search.empty())
            continue;
        if (!tables.count(search)) {
            for (auto& statement : createSearchTable(cls))
                statements.push_back(std::move(statement));
            continue;
        }
        // The triggers of an older version (which wrote the search table
        // itself) are taken out before this when the file opens: they are
        // not the schema's.
        const bool complete = tables.count(cls.searchPauseTable()) && tables.count(cls.searchQueueTable()) &&
                              std::all_of(std::begin(searchTriggerSuffixes), std::end(searchTriggerSuffixes),
                                          [&](const char* suffix) { return triggers.count(search + suffix) > 0; });
        if (!complete)
            for (auto& statement : createSearchTriggers(cls))
                statements.push_back(std::move(statement));
    }
    return statements;
}

} // namespace glyphora
