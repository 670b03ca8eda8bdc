#pragma once
// Scratch stores for the storage tests, each in a fresh folder of the test
// sandbox, and a comparison of stored rows.

#include "LogLines.h"
#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/StoredObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora::testing {

// The stored record of class T with the primary key; a failed expectation
// and an empty record when there is none.
template <StoredClass T>
T storedRecord(Database& db, const std::string& id)
{
    auto found = db.objectForPrimaryKey<T>(id);
    EXPECT_TRUE(found) << T::info.name << " " << id;
    return found.value_or(T());
}

// Two records hold the same stored values; dates may differ below a microsecond.
template <StoredClass T>
::testing::AssertionResult sameStoredValues(const T& expected, const T& actual)
{
    StoredRow a = stored::rowOf(expected), b = stored::rowOf(actual);
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "rows of different sizes";
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto* x = std::get_if<double>(&a[i]);
        auto* y = std::get_if<double>(&b[i]);
        if (x && y ? std::fabs(*x - *y) > 1e-6 : a[i] != b[i])
            return ::testing::AssertionFailure() << "property #" << i << " of " << T::info.name << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The call throws the database error with this code.
template <typename E, typename F>
::testing::AssertionResult failsWith(E code, F&& call)
{
    try {
        call();
    } catch (const Error<E>& error) {
        if (error.code == code)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "failed with code " << static_cast<int>(error.code) << ": "
                                             << error.message();
    }
    return ::testing::AssertionFailure() << "did not fail";
}

} // namespace glyphora::testing
