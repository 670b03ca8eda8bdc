#include "storage/PredicateCompiler.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/PackedKeys.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

namespace glyphora {

struct PredicateCompiler::Path {
    enum class Shape { column, linkedColumn, elements, count };
    Shape shape = Shape::column;
    const ColumnSchema* column = nullptr;     // the compared column; none for the elements' own keys
    const ColumnSchema* link = nullptr;       // linkedColumn: the link of the queried class
    const ClassSchema* target = nullptr;      // linkedColumn: the linked class; elements/count: the element class
    const ListSchema* list = nullptr;         // a list of the queried class
    const BackLinkSchema* backLink = nullptr; // or a back link of it
    ValueKind kind = ValueKind::integer;
};

namespace {

using Op = StorePredicate::Operator;

[[noreturn]] void invalid(const std::string& message) { raise(Database::DatabaseError::invalidQuery, message); }

std::vector<std::string> split(const std::string& keyPath)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = keyPath.find('.', start);
        parts.push_back(keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

bool isNumericKind(ValueKind kind) { return kind != ValueKind::text && kind != ValueKind::data; }

bool isASCII(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Checks that a non-nil scalar can be compared with a column of the kind and gives its bound value.
StoredValue bindable(const PredicateScalar& scalar, ValueKind kind, const std::string& keyPath)
{
    if (auto* text = std::get_if<std::string>(&scalar)) {
        if (kind == ValueKind::text)
            return *text;
    } else if (isNumericKind(kind)) {
        if (auto* flag = std::get_if<bool>(&scalar))
            return std::int64_t{*flag ? 1 : 0};
        if (auto* integer = std::get_if<std::int64_t>(&scalar))
            return *integer;
        if (auto* real = std::get_if<double>(&scalar)) {
            if (std::isnan(*real))
                invalid("NaN cannot be compared with " + keyPath);
            return *real;
        }
    }
    invalid("a value of the wrong type for " + keyPath);
}

// A column of a row ("o.name", "t3.name"), not a parenthesised subquery or
// count: the only expressions that an index can serve.
bool isColumnReference(const std::string& expression) { return !expression.empty() && expression.front() != '('; }

} // namespace

void appendJSONString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

PredicateCompiler::PredicateCompiler(const ClassSchema& cls, Relations relations) : cls_(cls), relations_(relations) {}

std::string PredicateCompiler::alias() { return std::to_string(++aliases_); }

PredicateCompiler::Path PredicateCompiler::resolve(const std::string& keyPath) const
{
    const LibrarySchema& schema = LibrarySchema::shared();
    auto parts = split(keyPath);
    auto unknown = [&]() -> Path { invalid("unknown key path \"" + keyPath + "\" of " + cls_.name); };
    if (parts.size() > 2)
        return unknown();

    Path path;
    const std::string& first = parts[0];
    if (const ColumnSchema* column = cls_.column(first)) {
        if (parts.size() == 1) {
            path.column = column;
            path.kind = column->kind;
            return path;
        }
        if (column->kind != ValueKind::link)
            return unknown();
        path.shape = Path::Shape::linkedColumn;
        path.link = column;
        path.target = &schema.classNamed(column->linkTarget);
        path.column = path.target->column(parts[1]);
        if (!path.column)
            return unknown();
        path.kind = path.column->kind;
        return path;
    }

    if ((path.list = cls_.list(first)))
        path.target = &schema.classNamed(path.list->targetClass);
    else if ((path.backLink = cls_.backLink(first)))
        path.target = &schema.classNamed(path.backLink->sourceClass);
    else
        return unknown();

    path.shape = Path::Shape::elements;
    if (parts.size() == 1)
        return path; // the elements' own keys
    if (parts[1] == "@count") {
        path.shape = Path::Shape::count;
        return path;
    }
    path.column = path.target->column(parts[1]);
    if (!path.column)
        return unknown();
    path.kind = path.column->kind;
    return path;
}

// FROM and WHERE of the elements of a list or back link of the row "o", the
// element aliased t<n>.
std::string PredicateCompiler::relationRows(const Path& path, const std::string& n)
{
    const std::string key = sqlName(LibrarySchema::keyColumn);
    const std::string t = "t" + n, j = "j" + n;
    if (path.list && path.list->packed) {
        // The owner's one row by its key, its elements' rows by theirs.
        return "FROM " + sqlName(path.list->joinTable) + " AS " + j + " JOIN " + sqlName(path.target->table) + " AS " +
               t + " ON " + packedkeys::containFunction + "(" + j + "." + sqlName(path.list->targetColumn) + ", " + t +
               "." + key + ") WHERE " + j + "." + sqlName(path.list->ownerColumn) + " = o." + key;
    }
    if (path.list) {
        return "FROM " + sqlName(path.list->joinTable) + " AS " + j + " JOIN " + sqlName(path.target->table) + " AS " +
               t + " ON " + t + "." + key + " = " + j + "." + sqlName(path.list->targetColumn) + " WHERE " + j + "." +
               sqlName(path.list->ownerColumn) + " = o." + key;
    }
    if (!path.backLink->viaList) {
        return "FROM " + sqlName(path.target->table) + " AS " + t + " WHERE " + t + "." +
               sqlName(path.backLink->sourceProperty) + " = o." + key;
    }
    const ListSchema* list = path.target->list(path.backLink->sourceProperty);
    return "FROM " + sqlName(list->joinTable) + " AS " + j + " JOIN " + sqlName(path.target->table) + " AS " + t +
           " ON " + t + "." + key + " = " + j + "." + sqlName(list->ownerColumn) + " WHERE " + j + "." +
           sqlName(list->targetColumn) + " = o." + key;
}

// "SELECT <owner key> FROM ... WHERE ... AND " over every element of a list
// or back link with its owner's key, the element aliased t<n>; the caller
// appends the element's condition.
std::string PredicateCompiler::relationOwners(const Path& path, const std::string& n)
{
    const std::string key = sqlName(LibrarySchema::keyColumn);
    const std::string t = "t" + n, j = "j" + n;
    if (path.list) {
        return "SELECT " + j + "." + sqlName(path.list->ownerColumn) + " FROM " + sqlName(path.list->joinTable) +
               " AS " + j + " JOIN " + sqlName(path.target->table) + " AS " + t + " ON " + t + "." + key + " = " + j +
               "." + sqlName(path.list->targetColumn) + " WHERE ";
    }
    if (!path.backLink->viaList) {
        const std::string link = t + "." + sqlName(path.backLink->sourceProperty);
        return "SELECT " + link + " FROM " + sqlName(path.target->table) + " AS " + t + " WHERE " + link +
               " IS NOT NULL AND ";
    }
    const ListSchema* list = path.target->list(path.backLink->sourceProperty);
    return "SELECT " + j + "." + sqlName(list->targetColumn) + " FROM " + sqlName(list->joinTable) + " AS " + j +
           " JOIN " + sqlName(path.target->table) + " AS " + t + " ON " + t + "." + key + " = " + j + "." +
           sqlName(list->ownerColumn) + " WHERE ";
}

std::string PredicateCompiler::elementTest(const Path& path, const std::string& n, const StorePredicate& predicate,
                                           std::vector<StoredValue>& bindings)
{
    const std::string element =
        "t" + n + "." + (path.column ? sqlName(path.column->name) : sqlName(LibrarySchema::keyColumn));
    return comparison(element, path.column ? path.kind : ValueKind::link, predicate, bindings,
                      path.column && path.column->folded ? "t" + n + "." + sqlName(path.column->foldedName())
                                                         : std::string());
}

std::string PredicateCompiler::packedMeets(const Path& path, const std::string& n, const std::string& elementTest)
{
    const std::string key = sqlName(LibrarySchema::keyColumn);
    const std::string j = "j" + n, t = "t" + n;
    return std::string(packedkeys::meetFunction) + "(" + j + "." + sqlName(path.list->targetColumn) +
           ", (SELECT json_group_array(" + t + "." + key + ") FROM " + sqlName(path.target->table) + " AS " + t +
           " WHERE " + elementTest + "))";
}

std::string PredicateCompiler::ownersOfElements(const Path& path, const std::string& n, const std::string& elementTest)
{
    if (path.list && path.list->packed) {
        // The matching elements' keys once, through the element side's
        // indexes; then one read of the packed rows, each tested against
        // those keys as it is decoded.
        const std::string j = "j" + n;
        return "SELECT " + j + "." + sqlName(path.list->ownerColumn) + " FROM " + sqlName(path.list->joinTable) +
               " AS " + j + " WHERE " + packedMeets(path, n, elementTest);
    }
    return relationOwners(path, n) + elementTest;
}

std::optional<std::string> PredicateCompiler::listedKeys(const StorePredicate& predicate,
                                                         std::vector<StoredValue>& bindings)
{
    using Kind = StorePredicate::Kind;
    const auto& parts = predicate.subpredicates();
    if ((predicate.kind() == Kind::conjunction || predicate.kind() == Kind::disjunction) && parts.size() == 1)
        return listedKeys(parts.front(), bindings);
    if (predicate.kind() == Kind::disjunction && !parts.empty()) {
        // A font in several parts is listed by each; its key is one key.
        std::string sql;
        for (const StorePredicate& part : parts) {
            auto select = listedKeys(part, bindings);
            if (!select)
                return std::nullopt;
            sql += (sql.empty() ? "" : " UNION ALL ") + *select;
        }
        return sql;
    }
    if (predicate.kind() != Kind::comparison || predicate.quantifier() != StorePredicate::Quantifier::any ||
        relations_ != Relations::owners)
        return std::nullopt;
    const Path path = resolve(predicate.keyPath());
    if (path.shape != Path::Shape::elements || !path.list)
        return std::nullopt;
    const std::string n = alias();
    return ownersOfElements(path, n, elementTest(path, n, predicate, bindings));
}

bool PredicateCompiler::listsThroughIndex(const StorePredicate& predicate) const
{
    using Kind = StorePredicate::Kind;
    const auto& parts = predicate.subpredicates();
    if (relations_ != Relations::owners)
        return false;
    if ((predicate.kind() == Kind::conjunction && parts.size() == 1) ||
        (predicate.kind() == Kind::disjunction && !parts.empty()))
        return std::all_of(parts.begin(), parts.end(),
                           [&](const StorePredicate& part) { return listsThroughIndex(part); });
    if (predicate.kind() != Kind::comparison || predicate.quantifier() != StorePredicate::Quantifier::any)
        return false;
    const Path path = resolve(predicate.keyPath());
    return path.shape == Path::Shape::elements && path.list && !path.list->packed;
}

PredicateCompiler::ListSizer PredicateCompiler::countingOn(sqlite::Connection& connection)
{
    return [&connection](const CompiledSQL& keys, std::size_t atMost) {
        auto statement = connection.prepare("SELECT count(*) FROM (SELECT 1 FROM (" + keys.sql + ") LIMIT ?)");
        std::vector<StoredValue> bindings = keys.bindings;
        bindings.emplace_back(static_cast<std::int64_t>(std::min<std::size_t>(atMost, INT64_MAX)));
        statement.bind(bindings);
        return statement.step() ? static_cast<std::size_t>(statement.columnInt(0)) : std::size_t(0);
    };
}

std::vector<std::size_t> PredicateCompiler::conjunctionOrder(const std::vector<StorePredicate>& parts)
{
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    if (!sizer_ || relations_ != Relations::owners)
        return order;
    std::vector<std::size_t> lists;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (listsThroughIndex(parts[i]))
            lists.push_back(i);
    if (lists.size() < 2)
        return order;
    // Each list is counted only as far as the smallest so far: a list of
    // most fonts costs no more to rule out than the smallest one.
    std::size_t fewest = lists.front(), fewestOwners = std::numeric_limits<std::size_t>::max();
    const int aliases = aliases_;
    for (std::size_t i : lists) {
        CompiledSQL keys;
        keys.sql = *listedKeys(parts[i], keys.bindings);
        const std::size_t owners = sizer_(keys, fewestOwners);
        if (owners < fewestOwners) {
            fewestOwners = owners;
            fewest = i;
        }
    }
    aliases_ = aliases;
    // The planner drives the query from the first list it meets.
    order.erase(std::find(order.begin(), order.end(), fewest));
    order.insert(order.begin(), fewest);
    return order;
}

std::string PredicateCompiler::comparison(const std::string& e, ValueKind kind, const StorePredicate& predicate,
                                          std::vector<StoredValue>& bindings, const std::string& foldedCopy)
{
    const std::string& keyPath = predicate.keyPath();
    const PredicateValue& value = predicate.value();
    const Op op = predicate.op();

    if (auto* variable = std::get_if<PredicateVariable>(&value))
        invalid("the variable $" + variable->name + " was not filled in");

    if (op == Op::in) {
        auto* list = std::get_if<std::vector<PredicateScalar>>(&value);
        if (!list)
            invalid("IN needs a list for " + keyPath);
        // Whole numbers and texts go in one JSON array, so a list of any length is one
        // parameter; reals are bound one by one, so they keep every bit.
        std::string json = "[";
        std::vector<StoredValue> reals;
        bool hasNil = false;
        for (const auto& element : *list) {
            if (std::holds_alternative<std::monostate>(element)) {
                hasNil = true;
                continue;
            }
            StoredValue bound = bindable(element, kind, keyPath);
            if (std::holds_alternative<double>(bound)) {
                reals.push_back(bound);
                continue;
            }
            if (json.size() > 1)
                json += ',';
            if (auto* text = std::get_if<std::string>(&bound))
                appendJSONString(json, *text);
            else
                json += std::to_string(std::get<std::int64_t>(bound));
        }
        json += ']';
        // IN gives NULL for a NULL value, which NOT would keep NULL: the test
        // must stay two-valued. On a column, "IS NOT NULL AND" does that and
        // leaves the IN where the planner looks each value up in the column's
        // index (coalesce() would hide it and scan the table); elsewhere, as
        // a subquery's value, it would evaluate the subquery twice.
        const auto twoValued = [&](const std::string& in) {
            return isColumnReference(e) ? "(" + e + " IS NOT NULL AND " + in + ")" : "coalesce(" + in + ", 0)";
        };
        std::vector<std::string> terms;
        if (json.size() > 2) {
            terms.push_back(twoValued(e + " IN (SELECT value FROM json_each(?))"));
            bindings.emplace_back(json);
        }
        if (!reals.empty()) {
            std::string placeholders;
            for (std::size_t i = 0; i < reals.size(); ++i)
                placeholders += i ? ", ?" : "?";
            terms.push_back(twoValued(e + " IN (" + placeholders + ")"));
            bindings.insert(bindings.end(), reals.begin(), reals.end());
        }
        if (hasNil)
            terms.push_back("(" + e + " IS NULL)");
        if (terms.empty())
            return "0";
        std::string sql = "(";
        for (std::size_t i = 0; i < terms.size(); ++i)
            sql += (i ? " OR " : "") + terms[i];
        return sql + ")";
    }

    if (std::holds_alternative<std::vector<PredicateScalar>>(value))
        invalid("a list can only be compared with IN, for " + keyPath);
    PredicateScalar scalar = std::visit(
        [](const auto& v) -> PredicateScalar {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<PredicateScalar>> || std::is_same_v<T, PredicateVariable>)
                return std::monostate{};
            else
                return v;
        },
        value);
    const bool isNil = std::holds_alternative<std::monostate>(scalar);

    if (op == Op::beginsWith || op == Op::equalCaseInsensitive || op == Op::containsCaseInsensitive ||
        op == Op::beginsWithFolded || op == Op::endsWithFolded || op == Op::equalFolded) {
        auto* text = std::get_if<std::string>(&scalar);
        searchesText_ = searchesText_ || op != Op::beginsWith;
        if (kind != ValueKind::text || !text)
            invalid("a text comparison needs a text property and a text value, for " + keyPath);
        if (op == Op::beginsWith) {
            // Every text begins with the empty prefix (and SQLite's substr of an empty blob is NULL).
            if (text->empty())
                return "(" + e + " IS NOT NULL)";
            // Bytes, not characters: the same prefix test as in memory, and no pattern characters.
            if (isColumnReference(e)) {
                // A text begins with the prefix exactly when it sorts between the
                // prefix and the prefix followed by 0xFF, a byte that UTF-8 never
                // holds (texts compare bytewise): a range the column's index
                // serves, and "IS NOT NULL AND" keeps it two-valued.
                bindings.emplace_back(*text);
                bindings.emplace_back(*text + '\xFF');
                return "(" + e + " IS NOT NULL AND " + e + " >= ? AND " + e + " < ?)";
            }
            bindings.emplace_back(static_cast<std::int64_t>(text->size()));
            bindings.emplace_back(Bytes(text->begin(), text->end()));
            return "coalesce(substr(CAST(" + e + " AS BLOB), 1, ?) = ?, 0)";
        }
        if (op == Op::beginsWithFolded || op == Op::endsWithFolded) {
            const std::string term = foldForComparison(*text, true);
            if (term.empty())
                return "(" + e + " IS NOT NULL)";
            if (op == Op::beginsWithFolded && !foldedCopy.empty()) {
                // A stored copy begins with the term exactly when it sorts between the
                // term and the term followed by 0xFF, a byte that UTF-8 never holds
                // (texts compare bytewise): two comparisons, no copies of the value.
                bindings.emplace_back(term);
                bindings.emplace_back(term + '\xFF');
                // On a column, a bare range that its index serves (and that an
                // OR of such ranges can look up column by column); "IS NOT NULL
                // AND" keeps it two-valued where coalesce() would hide the index.
                if (isColumnReference(foldedCopy))
                    return "(" + foldedCopy + " IS NOT NULL AND " + foldedCopy + " >= ? AND " + foldedCopy + " < ?)";
                return "coalesce(" + foldedCopy + " >= ? AND " + foldedCopy + " < ?, 0)";
            }
            // The folded value's first or last bytes against the folded term: no
            // pattern, so "%" and "_" are plain text here too.
            const std::string folded = foldedCopy.empty() ? std::string(foldFunction) + "(" + e + ", 1)" : foldedCopy;
            const auto length = static_cast<std::int64_t>(term.size());
            bindings.emplace_back(length);
            bindings.emplace_back(length);
            bindings.emplace_back(Bytes(term.begin(), term.end()));
            return "coalesce(length(CAST(" + folded + " AS BLOB)) >= ? AND substr(CAST(" + folded + " AS BLOB), " +
                   (op == Op::beginsWithFolded ? "1, ?" : "-?") + ") = ?, 0)";
        }
        const bool stripAccents = op == Op::containsCaseInsensitive || op == Op::equalFolded;
        const std::string term = foldForComparison(*text, stripAccents);
        if (op == Op::equalCaseInsensitive && !foldedCopy.empty() && isASCII(term)) {
            // Texts whose case folding is this ASCII term have it as their folded
            // copy too: the few other characters that fold into ASCII ("\u00DF",
            // the Kelvin sign, the "fi" ligature...) decompose into no marks. So
            // the copy, and its index where it has one, narrows the rows to a few
            // candidates (IS keeps the test two-valued and usable by the index);
            // the copy drops accents, so each candidate is confirmed. Other terms
            // are not narrowed: "\u1FB3" folds to "\u03B1\u03B9", but its copy
            // drops the iota subscript, a non-spacing mark.
            bindings.emplace_back(term);
            bindings.emplace_back(term);
            return "(" + foldedCopy + " IS ? AND coalesce(" + foldFunction + "(" + e + ", 0) = ?, 0))";
        }
        bindings.emplace_back(term);
        std::string folded = stripAccents && !foldedCopy.empty()
                                 ? foldedCopy
                                 : std::string(foldFunction) + "(" + e + ", " + (stripAccents ? "1" : "0") + ")";
        if (op == Op::equalCaseInsensitive || op == Op::equalFolded)
            // IS with a value is = made two-valued, and usable by an index.
            return "(" + folded + " IS ?)";
        return "coalesce(instr(" + folded + ", ?) > 0, 0)";
    }

    if (isNil) {
        switch (op) {
        case Op::equal: return "(" + e + " IS NULL)";
        case Op::notEqual: return "(" + e + " IS NOT NULL)";
        case Op::lessOrEqual:
        case Op::greaterOrEqual: return "(" + e + " IS NULL)"; // nil orders equal to nil only
        default: return "0";
        }
    }
    if (kind == ValueKind::data)
        invalid("data can only be compared with nil, for " + keyPath);
    bindings.push_back(bindable(scalar, kind, keyPath));
    // An order comparison is NULL for a missing value: on a column, "IS NOT
    // NULL AND" makes it false and leaves a range the column's index serves;
    // a subquery's value goes through coalesce(), evaluated once.
    const auto ordered = [&](const char* comparison) {
        return isColumnReference(e) ? "(" + e + " IS NOT NULL AND " + e + " " + comparison + " ?)"
                                    : "coalesce(" + e + " " + comparison + " ?, 0)";
    };
    switch (op) {
    case Op::equal: return "(" + e + " IS ?)";
    case Op::notEqual: return "(" + e + " IS NOT ?)";
    case Op::less: return ordered("<");
    case Op::lessOrEqual: return ordered("<=");
    case Op::greater: return ordered(">");
    case Op::greaterOrEqual: return ordered(">=");
    default: break;
    }
    invalid("an unsupported operator for " + keyPath);
}

// The folded term and the column of a word (containsCaseInsensitive) in a
// word-searched column of the row that the search table can look up: one of
// three or more characters (a shorter one has no trigram to look up).
std::optional<std::pair<std::string, const ColumnSchema*>> PredicateCompiler::searchedWord(
    const StorePredicate& predicate) const
{
    if (predicate.kind() != StorePredicate::Kind::comparison || predicate.op() != Op::containsCaseInsensitive ||
        predicate.quantifier() != StorePredicate::Quantifier::direct)
        return std::nullopt;
    const ColumnSchema* column = cls_.column(predicate.keyPath());
    auto* text = std::get_if<std::string>(&predicate.value());
    if (!column || !column->wordSearched || !text)
        return std::nullopt; // comparison() says what is wrong with a value
    std::string term = foldForComparison(*text, true);
    const auto characters =
        std::count_if(term.begin(), term.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    if (characters < 3)
        return std::nullopt;
    return std::pair{std::move(term), column};
}

// The search table's query for a predicate made only of such words, joined by
// AND and OR, so that the whole predicate is one lookup: "{columns} : \"term\""
// for a term in any of some columns (one phrase, read once for them all),
// joined by AND and OR. Nothing when any part is something else.
std::optional<std::string> PredicateCompiler::searchQuery(const StorePredicate& predicate) const
{
    using Kind = StorePredicate::Kind;
    if (cls_.searchTable().empty())
        return std::nullopt;
    const auto& parts = predicate.subpredicates();
    const bool isJoin = predicate.kind() == Kind::conjunction || predicate.kind() == Kind::disjunction;
    if (isJoin && parts.size() == 1)
        return searchQuery(parts.front());

    // A word, or words in an OR (nested ORs too): each term with the columns it is looked for in.
    std::vector<std::pair<std::string, std::vector<const ColumnSchema*>>> terms;
    std::function<bool(const StorePredicate&)> collect = [&](const StorePredicate& part) {
        if (part.kind() == Kind::disjunction)
            return std::all_of(part.subpredicates().begin(), part.subpredicates().end(), collect);
        auto word = searchedWord(part);
        if (!word)
            return false;
        auto same = std::find_if(terms.begin(), terms.end(), [&](const auto& t) { return t.first == word->first; });
        if (same == terms.end())
            terms.push_back({std::move(word->first), {word->second}});
        else if (std::find(same->second.begin(), same->second.end(), word->second) == same->second.end())
            same->second.push_back(word->second);
        return true;
    };
    const bool wordOrWords =
        predicate.kind() == Kind::comparison || (predicate.kind() == Kind::disjunction && !parts.empty());
    if (wordOrWords && collect(predicate) && !terms.empty()) {
        std::string query;
        for (const auto& [term, columns] : terms) {
            query += query.empty() ? "(" : " OR ";
            query += "{";
            for (std::size_t i = 0; i < columns.size(); ++i)
                query += (i ? " " : "") + sqlName(columns[i]->foldedName());
            // The term is one phrase in double quotes (a quote inside it
            // doubled), so no character of it is read as query syntax; the
            // braces name the columns.
            query += "} : \"";
            for (char c : term)
                query += c == '"' ? std::string("\"\"") : std::string(1, c);
            query += '"';
        }
        return query + ")";
    }
    if (predicate.kind() != Kind::conjunction || parts.empty())
        return std::nullopt;
    std::string query = "(";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto part = searchQuery(parts[i]);
        if (!part)
            return std::nullopt;
        query += (i ? " AND " : "") + *part;
    }
    return query + ")";
}

// Whether the rows that match are found through the index of a list's or a
// back link's elements (ANY over it, or such tests all joined by OR, or one
// of them in an AND), rather than by reading each row.
bool PredicateCompiler::findsOwnersThroughList(const StorePredicate& predicate) const
{
    using Kind = StorePredicate::Kind;
    const auto& parts = predicate.subpredicates();
    auto throughList = [&](const StorePredicate& part) { return findsOwnersThroughList(part); };
    switch (predicate.kind()) {
    case Kind::comparison: {
        if (predicate.quantifier() != StorePredicate::Quantifier::any)
            return false;
        const std::string& keyPath = predicate.keyPath();
        const std::string first = keyPath.substr(0, keyPath.find('.'));
        return (cls_.list(first) || cls_.backLink(first)) && keyPath.find("@count") == std::string::npos;
    }
    case Kind::conjunction: return std::any_of(parts.begin(), parts.end(), throughList);
    case Kind::disjunction: return !parts.empty() && std::all_of(parts.begin(), parts.end(), throughList);
    case Kind::negation:
    case Kind::truePredicate:
    case Kind::falsePredicate: break;
    }
    return false;
}

bool PredicateCompiler::testsPackedList(const StorePredicate& predicate) const
{
    if (predicate.kind() != StorePredicate::Kind::comparison ||
        predicate.quantifier() == StorePredicate::Quantifier::direct)
        return false;
    const std::string& keyPath = predicate.keyPath();
    const ListSchema* list = cls_.list(keyPath.substr(0, keyPath.find('.')));
    return list && list->packed;
}

// The rows that the search table finds for a query of searchQuery().
std::string PredicateCompiler::searched(std::string query, std::vector<StoredValue>& bindings)
{
    searchesText_ = true;
    bindings.emplace_back(std::move(query));
    const std::string search = sqlName(cls_.searchTable());
    return "(o." + sqlName(LibrarySchema::keyColumn) + " IN (SELECT rowid FROM " + search + " WHERE " + search +
           " MATCH ?))";
}

std::string PredicateCompiler::compileInto(const StorePredicate& predicate, std::vector<StoredValue>& bindings)
{
    using Kind = StorePredicate::Kind;
    switch (predicate.kind()) {
    case Kind::truePredicate: return "1";
    case Kind::falsePredicate: return "0";
    case Kind::negation: return "(NOT " + compileInto(predicate.subpredicates().front(), bindings) + ")";
    case Kind::conjunction:
    case Kind::disjunction: {
        if (!wordsRowByRow_)
            if (auto query = searchQuery(predicate))
                return searched(std::move(*query), bindings);
        const auto& subpredicates = predicate.subpredicates();
        // A word beside a test whose rows come from a list's index (a tag, a
        // feature): the rows of the list are tested for the word one by one.
        // The search table would first hand over every row that holds the
        // word, all of them for a common one, only for most to be dropped
        // by the list; the list's rows are few enough to sort as well.
        const bool byList = predicate.kind() == Kind::conjunction && relations_ == Relations::owners &&
                            std::any_of(subpredicates.begin(), subpredicates.end(),
                                        [&](const StorePredicate& part) { return findsOwnersThroughList(part); });
        // Likewise a packed list (a face's languages) beside a list with an
        // index of its elements (a tag): reading every packed row would cost
        // more than testing the packed rows of the few fonts the tag has.
        const bool byIndexedList =
            byList && std::any_of(subpredicates.begin(), subpredicates.end(), [&](const StorePredicate& part) {
                return findsOwnersThroughList(part) && !testsPackedList(part);
            });
        // Tests of lists joined by OR (a tag or any of its subtags): their
        // owners in one list, which can drive the query like one test can.
        if (predicate.kind() == Kind::disjunction && subpredicates.size() > 1 && !packedRowByRow_ &&
            listsThroughIndex(predicate))
            return "(o." + sqlName(LibrarySchema::keyColumn) + " IN (" + *listedKeys(predicate, bindings) + "))";
        std::string sql = "(";
        const char* joiner = predicate.kind() == Kind::conjunction ? " AND " : " OR ";
        const std::vector<std::size_t> order = predicate.kind() == Kind::conjunction
                                                   ? conjunctionOrder(subpredicates)
                                                   : std::vector<std::size_t>{};
        for (std::size_t n = 0; n < subpredicates.size(); ++n) {
            const std::size_t i = order.empty() ? n : order[n];
            const bool saved = wordsRowByRow_;
            const bool savedPacked = packedRowByRow_;
            if (byList && !findsOwnersThroughList(subpredicates[i]) && searchQuery(subpredicates[i])) {
                wordsRowByRow_ = true;
                searchesText_ = true;
            }
            if (byIndexedList && testsPackedList(subpredicates[i]))
                packedRowByRow_ = true;
            sql += (n ? joiner : "") + compileInto(subpredicates[i], bindings);
            wordsRowByRow_ = saved;
            packedRowByRow_ = savedPacked;
        }
        return sql + ")";
    }
    case Kind::comparison: break;
    }

    const Path path = resolve(predicate.keyPath());
    const std::string key = sqlName(LibrarySchema::keyColumn);
    const auto quantifier = predicate.quantifier();
    std::string test;
    switch (path.shape) {
    case Path::Shape::column:
        if (auto query = wordsRowByRow_ ? std::nullopt : searchQuery(predicate)) {
            test = searched(std::move(*query), bindings);
            break;
        }
        test = comparison("o." + sqlName(path.column->name), path.kind, predicate, bindings,
                          path.column->folded ? "o." + sqlName(path.column->foldedName()) : std::string());
        break;
    case Path::Shape::linkedColumn: {
        std::string t = "t" + alias();
        auto linked = [&](const std::string& column) {
            return "(SELECT " + t + "." + sqlName(column) + " FROM " + sqlName(path.target->table) + " AS " + t +
                   " WHERE " + t + "." + key + " = o." + sqlName(path.link->name) + ")";
        };
        test = comparison(linked(path.column->name), path.kind, predicate, bindings,
                          path.column->folded ? linked(path.column->foldedName()) : std::string());
        break;
    }
    case Path::Shape::count: {
        if (path.list && path.list->packed) {
            const std::string j = "j" + alias();
            const std::string count = "coalesce((SELECT " + std::string(packedkeys::countFunction) + "(" + j + "." +
                                      sqlName(path.list->targetColumn) + ") FROM " + sqlName(path.list->joinTable) +
                                      " AS " + j + " WHERE " + j + "." + sqlName(path.list->ownerColumn) + " = o." +
                                      key + "), 0)";
            test = comparison("(" + count + ")", ValueKind::integer, predicate, bindings);
            break;
        }
        std::string count = "(SELECT count(*) " + relationRows(path, alias()) + ")";
        test = comparison(count, ValueKind::integer, predicate, bindings);
        break;
    }
    case Path::Shape::elements: {
        if (quantifier == StorePredicate::Quantifier::direct)
            invalid("the list in \"" + predicate.keyPath() + "\" needs ANY or NONE");
        std::string n = alias();
        const std::string elementTest = this->elementTest(path, n, predicate, bindings);
        // Over many rows: the owners of matching elements, found once through
        // the element side's indexes, rather than a search of each row's
        // elements. Over a few rows the other way round: building the set of
        // every owner would read the whole join table for each query.
        std::string owners;
        if (packedRowByRow_ && path.list && path.list->packed) {
            // The row's own packed row, tested against the matching
            // elements' keys, found once.
            const std::string j = "j" + n;
            owners = "EXISTS (SELECT 1 FROM " + sqlName(path.list->joinTable) + " AS " + j + " WHERE " + j + "." +
                     sqlName(path.list->ownerColumn) + " = o." + key + " AND " + packedMeets(path, n, elementTest) +
                     ")";
        } else if (relations_ == Relations::perRow) {
            owners = "EXISTS (SELECT 1 " + relationRows(path, n) + " AND " + elementTest + ")";
        } else {
            owners = "(o." + key + " IN (" + ownersOfElements(path, n, elementTest) + "))";
        }
        return quantifier == StorePredicate::Quantifier::none ? "(NOT " + owners + ")" : owners;
    }
    }
    return quantifier == StorePredicate::Quantifier::none ? "(NOT " + test + ")" : test;
}

CompiledSQL PredicateCompiler::compile(const StorePredicate& predicate)
{
    CompiledSQL compiled;
    compiled.sql = compileInto(predicate, compiled.bindings);
    return compiled;
}

std::vector<std::string> PredicateCompiler::sortExpressions(const std::vector<SortDescriptor>& sort, bool bounded)
{
    std::vector<std::string> expressions;
    expressions.reserve(sort.size());
    auto value = [bounded](const std::string& expression, const ColumnSchema& column) {
        return bounded ? boundedRead(expression, column) : expression;
    };
    for (const auto& descriptor : sort) {
        const Path path = resolve(descriptor.keyPath);
        if (path.shape == Path::Shape::column) {
            // The unary plus keeps the value and its order, and keeps the planner off the column's index.
            expressions.push_back(
                value(std::string(searchesText_ ? "+" : "") + "o." + sqlName(path.column->name), *path.column));
        } else if (path.shape == Path::Shape::linkedColumn) {
            std::string t = "t" + alias();
            expressions.push_back("(SELECT " + value(t + "." + sqlName(path.column->name), *path.column) + " FROM " +
                                  sqlName(path.target->table) + " AS " + t + " WHERE " + t + "." +
                                  sqlName(LibrarySchema::keyColumn) + " = o." + sqlName(path.link->name) + ")");
        } else {
            invalid("cannot sort by \"" + descriptor.keyPath + "\"");
        }
    }
    return expressions;
}

std::string PredicateCompiler::orderBySorting(const std::vector<SortDescriptor>& sort)
{
    const bool searches = std::exchange(searchesText_, true);
    std::string sql = orderBy(sort);
    searchesText_ = searches;
    return sql;
}

std::optional<CompiledSQL> PredicateCompiler::compileKeys(const StorePredicate& predicate)
{
    CompiledSQL compiled;
    auto query = searchQuery(predicate);
    if (!query) {
        auto listed = listedKeys(predicate, compiled.bindings);
        if (!listed)
            return std::nullopt;
        compiled.sql = std::move(*listed);
        return compiled;
    }
    compiled.bindings.emplace_back(std::move(*query));
    const std::string search = sqlName(cls_.searchTable());
    compiled.sql = "SELECT rowid FROM " + search + " WHERE " + search + " MATCH ?";
    return compiled;
}

std::string PredicateCompiler::orderBy(const std::vector<SortDescriptor>& sort)
{
    const auto expressions = sortExpressions(sort);
    std::string sql = "ORDER BY ";
    for (std::size_t i = 0; i < sort.size(); ++i)
        sql += expressions[i] + (sort[i].ascending ? " ASC, " : " DESC, ");
    return sql + "o." + sqlName(LibrarySchema::keyColumn) + " ASC";
}

} // namespace glyphora
