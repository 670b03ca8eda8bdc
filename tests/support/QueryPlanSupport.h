#pragma once
// The planner's account of how the store selects fonts with a predicate, for
// tests that a lookup searches an index rather than scanning the table.

#include "storage/LibrarySchema.h"
#include "storage/PackedKeys.h"
#include "storage/PredicateCompiler.h"
#include "storage/Sqlite.h"
#include "foundation/StorePredicate.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora::testing {

// One line per step of the plan of a statement over the library file.
inline std::string queryPlan(const std::filesystem::path& file, const std::string& sql,
                             const std::vector<StoredValue>& bindings)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readOnly);
    // Planning calls no function, but preparing needs every name to exist.
    sqlite3_create_function_v2(
        raw.handle(), PredicateCompiler::foldFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }, nullptr, nullptr,
        nullptr);
    packedkeys::registerFunctions(raw.handle());
    auto statement = raw.prepare("EXPLAIN QUERY PLAN " + sql);
    statement.bind(bindings);
    std::string plan;
    while (statement.step())
        plan += std::get<std::string>(statement.column(3)) + "\n";
    return plan;
}

// The plan of the store's select of fonts with the predicate, in the given
// order (none: the store's own), as a live list of fonts reads them: the
// lists of an AND counted on the file, as the store counts them.
inline std::string fontQueryPlan(const std::filesystem::path& file, const StorePredicate& predicate,
                                 const std::vector<SortDescriptor>& sort = {})
{
    PredicateCompiler compiler(LibrarySchema::shared().classNamed("ManagedFont"));
    sqlite::Connection counting(file, sqlite::Connection::Mode::readOnly);
    compiler.sizeListsWith(PredicateCompiler::countingOn(counting));
    CompiledSQL where = compiler.compile(predicate);
    return queryPlan(file,
                     "SELECT o.\"_key\" FROM \"font\" AS o WHERE (" + where.sql + ") " + compiler.orderBy(sort),
                     where.bindings);
}

// The plan of the select of the keys that the predicate finds, straight from
// the search table or a list's table, as a filtered list reads them first;
// empty when the predicate has no such select.
inline std::string fontKeysPlan(const std::filesystem::path& file, const StorePredicate& predicate)
{
    PredicateCompiler compiler(LibrarySchema::shared().classNamed("ManagedFont"));
    auto keys = compiler.compileKeys(predicate);
    return keys ? queryPlan(file, keys->sql, keys->bindings) : std::string();
}

// The plan of the test of a few fonts given by key, row by row, as
// Database::keysMatchingEach() makes it.
inline std::string fontRowsPlan(const std::filesystem::path& file, const StorePredicate& predicate)
{
    PredicateCompiler compiler(LibrarySchema::shared().classNamed("ManagedFont"),
                               PredicateCompiler::Relations::perRow);
    CompiledSQL test = compiler.compile(predicate);
    test.bindings.emplace_back(std::string("[1,2,3]"));
    return queryPlan(file,
                     "SELECT o.\"_key\", " + test.sql +
                         " FROM \"font\" AS o WHERE o.\"_key\" IN (SELECT value FROM json_each(?))",
                     test.bindings);
}

} // namespace glyphora::testing
