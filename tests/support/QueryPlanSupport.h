#pragma once
// The planner's account of how the store selects fonts with a predicate, for
// tests that a lookup searches an index rather than scanning the table.

#include "storage/LibrarySchema.h"
#include "storage/PredicateCompiler.h"
#include "storage/Sqlite.h"
#include "foundation/StorePredicate.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace glyphora::testing {

// One line per step of the plan of the store's select of fonts, in the
// library file, with the predicate and the store's own order.
inline std::string fontQueryPlan(const std::filesystem::path& file, const StorePredicate& predicate)
{
    sqlite::Connection raw(file, sqlite::Connection::Mode::readOnly);
    // Planning calls no function, but preparing needs every name to exist.
    sqlite3_create_function_v2(
        raw.handle(), PredicateCompiler::foldFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }, nullptr, nullptr,
        nullptr);
    PredicateCompiler compiler(LibrarySchema::shared().classNamed("ManagedFont"));
    CompiledSQL where = compiler.compile(predicate);
    auto statement = raw.prepare("EXPLAIN QUERY PLAN SELECT o.\"_key\" FROM \"font\" AS o WHERE (" + where.sql +
                                 ") " + compiler.orderBy({}));
    statement.bind(where.bindings);
    std::string plan;
    while (statement.step())
        plan += std::get<std::string>(statement.column(3)) + "\n";
    return plan;
}

} // namespace glyphora::testing
