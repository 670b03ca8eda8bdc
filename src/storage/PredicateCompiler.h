#pragma once
// Turns a StorePredicate and sort descriptors into SQL over one class's table
// (aliased "o"), with every value bound as a parameter. Key paths are looked up
// in the library schema: a property ("name"), a property through one link
// ("bookmark.path"), a property or the key of the elements of a list or back
// link under ANY or NONE ("ANY languages.name"), or the size of a list or back
// link ("fonts.@count"). Anything else, a value of the wrong type or an
// unfilled $variable throws Database::DatabaseError::invalidQuery.
//
// The SQL gives the same answers as StorePredicate::evaluate: every comparison
// is two-valued (a missing value is nil, and nil only equals nil), ==[c] and
// CONTAINS[cd], BEGINSWITH[cd], ENDSWITH[cd] and ==[cd] fold through
// foldForComparison, and BEGINSWITH compares bytes. An ==[c] with an ASCII
// term on a column with a folded copy looks the copy up first. A CONTAINS[cd]
// of three or more characters in a word-searched column looks its rows up in
// the class's search table, and so does an AND or OR of such words, in one
// lookup.
// Text compares with text only; dates compare as seconds since 1970, booleans
// as 0 and 1, and a link or an element of a list as the object's hidden key.

#include "foundation/StorePredicate.h"
#include "storage/LibrarySchema.h"
#include "storage/Query.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

namespace sqlite {
class Connection;
}

// Appends the text to a JSON array being built as a JSON string, for json_each().
void appendJSONString(std::string& out, const std::string& text);

struct CompiledSQL {
    std::string sql;
    std::vector<StoredValue> bindings;
};

class PredicateCompiler {
public:
    // The SQL function that folds text as foldForComparison(text, stripAccents != 0) does.
    static constexpr const char* foldFunction = "glyphora_fold";

    // How a test of a list's or back link's elements (ANY, NONE) finds them:
    // `owners` collects the owners of every matching element once, through
    // the element side's indexes (for a query over many rows); `perRow`
    // searches each row's own elements through the owner index (for a
    // query over a few rows given by key).
    enum class Relations { owners, perRow };

    explicit PredicateCompiler(const ClassSchema& cls, Relations relations = Relations::owners);

    // Counts the keys a select of compileKeys()' form finds, stopping past
    // `atMost`. Given one, an AND of several list tests (a tag and a feature)
    // is driven by the list with the fewest owners: the planner cannot tell
    // them apart and takes the first, which may be the largest.
    using ListSizer = std::function<std::size_t(const CompiledSQL& keys, std::size_t atMost)>;
    void sizeListsWith(ListSizer sizer) { sizer_ = std::move(sizer); }
    // The sizer that counts on this connection (which must outlive it).
    static ListSizer countingOn(sqlite::Connection& connection);

    // An expression that is 1 for the rows of "o" that match and 0 for the others.
    CompiledSQL compile(const StorePredicate& predicate);
    // "ORDER BY ..." ending with the hidden key, so that ties keep the database's order.
    // After compile() of a name search, the order is not taken from an index:
    // a search keeps few rows, and sorting them costs less than walking an index
    // over every row and looking each one up.
    std::string orderBy(const std::vector<SortDescriptor>& sort);
    // orderBy() for rows found beforehand and given by key: they are sorted,
    // never looked up by walking an index over every row.
    std::string orderBySorting(const std::vector<SortDescriptor>& sort);
    // When the whole predicate is one lookup of the search table, or a test
    // of a list's elements (a tag, a feature, a language) or several joined
    // by OR, a select of the keys it finds, which reads no row of the class
    // itself: the search table's rows, or the owners in the list's table. A
    // key may come more than once. None for any other predicate.
    std::optional<CompiledSQL> compileKeys(const StorePredicate& predicate);
    // The value each descriptor orders by, as an expression over "o", in the
    // form orderBy() sorts by. With `bounded`, a text is read to its column's
    // bound, as a row's values are (Database): for values kept beside every
    // row of a result. Rows the store wrote sort alike either way; rows longer
    // than their bound that share the bound's prefix rank by key in memory.
    std::vector<std::string> sortExpressions(const std::vector<SortDescriptor>& sort, bool bounded = false);

private:
    struct Path;
    Path resolve(const std::string& keyPath) const;
    // `folded`, when not empty, is the expression of the value's stored folded
    // copy, which the [cd] comparisons read instead of folding the value.
    std::string comparison(const std::string& expression, ValueKind kind, const StorePredicate& predicate,
                           std::vector<StoredValue>& bindings, const std::string& folded = {});
    std::string compileInto(const StorePredicate& predicate, std::vector<StoredValue>& bindings);
    std::optional<std::pair<std::string, const ColumnSchema*>> searchedWord(const StorePredicate& predicate) const;
    std::optional<std::string> searchQuery(const StorePredicate& predicate) const;
    std::string searched(std::string query, std::vector<StoredValue>& bindings);
    bool findsOwnersThroughList(const StorePredicate& predicate) const;
    // A test of the elements of a list stored packed, one row per owner.
    bool testsPackedList(const StorePredicate& predicate) const;
    std::string relationRows(const Path& path, const std::string& alias);
    std::string relationOwners(const Path& path, const std::string& alias);
    // The test of an element t<alias> of the list or back link.
    std::string elementTest(const Path& path, const std::string& alias, const StorePredicate& predicate,
                            std::vector<StoredValue>& bindings);
    // Whether the packed row j<alias> holds an element that passes the test.
    std::string packedMeets(const Path& path, const std::string& alias, const std::string& elementTest);
    // The select of the owners whose elements pass the test.
    std::string ownersOfElements(const Path& path, const std::string& alias, const std::string& elementTest);
    std::optional<std::string> listedKeys(const StorePredicate& predicate, std::vector<StoredValue>& bindings);
    // Whether listedKeys() gives the owners of the predicate's elements
    // through an index of the elements, without reading a packed list whole.
    bool listsThroughIndex(const StorePredicate& predicate) const;
    // The order in which an AND's parts are compiled: the list test with the
    // fewest owners first, where there are several and a sizer.
    std::vector<std::size_t> conjunctionOrder(const std::vector<StorePredicate>& parts);
    std::string alias();

    const ClassSchema& cls_;
    Relations relations_;
    int aliases_ = 0;
    // The compiled predicate searches names ([cd] or ==[c]): see orderBy().
    bool searchesText_ = false;
    // Words are tested on each row rather than looked up in the search
    // table: see compileInto().
    bool wordsRowByRow_ = false;
    // A packed list is tested on each row's own packed row rather than read
    // whole: see compileInto().
    bool packedRowByRow_ = false;
    ListSizer sizer_;
};

} // namespace glyphora
