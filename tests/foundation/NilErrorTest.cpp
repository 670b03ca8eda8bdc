#include "foundation/NilError.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace glyphora;

namespace {

enum class LookupError { missing };

} // namespace

TEST(NilError, UnwrapGivesTheValueOrThrowsWithTheGivenLocation)
{
    EXPECT_EQ(unwrap(std::optional<int>(3), "Storage/Resolvable", 168, 88, "resolve()"), 3);

    try {
        unwrap(std::optional<int>(), "Storage/Resolvable", 168, 88, "resolve()");
        FAIL() << "no error";
    } catch (const NilError& error) {
        EXPECT_EQ(error, NilError("Storage/Resolvable", 168, 88, "resolve()"));
        EXPECT_EQ(error.file(), "Storage/Resolvable");
        EXPECT_EQ(error.line(), 168);
        EXPECT_EQ(error.column(), 88);
        EXPECT_EQ(error.function(), "resolve()");
        EXPECT_EQ(error.describe(), R"x(NilError(file: "Storage/Resolvable", line: 168, column: 88, function: "resolve()"))x");
    }
}

TEST(NilError, DefaultLocationIsTheCaller)
{
    const int line = __LINE__ + 2;
    try {
        unwrap(std::optional<std::string>());
        FAIL() << "no error";
    } catch (const ErrorBase& error) {
        // Batch work catches every failure through the common base.
        const auto* nilError = dynamic_cast<const NilError*>(&error);
        ASSERT_NE(nilError, nullptr);
        EXPECT_EQ(nilError->line(), line);
        EXPECT_NE(nilError->file().find("NilErrorTest.cpp"), std::string::npos);
        EXPECT_NE(nilError->function().find("TestBody"), std::string::npos);
        EXPECT_GT(nilError->column(), 0);
    }
}

TEST(NilError, SharedPointers)
{
    auto value = std::make_shared<int>(5);
    EXPECT_EQ(unwrap(value), value);
    EXPECT_THROW(unwrap(std::shared_ptr<int>()), NilError);
}

TEST(NilError, UnwrapOrThrowsTheGivenErrorOnlyWhenAbsent)
{
    int made = 0;
    auto makeError = [&] {
        ++made;
        return Error<LookupError>(LookupError::missing, "no such font");
    };
    EXPECT_EQ(unwrapOr(std::optional<std::string>("x"), makeError), "x");
    EXPECT_EQ(made, 0);
    EXPECT_THROW(unwrapOr(std::optional<std::string>(), makeError), Error<LookupError>);
    EXPECT_EQ(made, 1);
}
