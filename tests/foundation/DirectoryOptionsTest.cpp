#include "foundation/DirectoryOptions.h"
#include "foundation/Match.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(DirectoryOptions, FlagsAndBits)
{
    struct Case {
        bool recursive, skipHidden, skipPackages;
        std::int64_t raw;
    };
    const Case cases[] = {
        {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
        {false, false, true, 4}, {true, false, true, 5}, {true, true, true, 7},
    };
    for (const auto& c : cases) {
        const DirectoryOptions options(c.recursive, c.skipHidden, c.skipPackages);
        EXPECT_EQ(options.rawValue, c.raw);
        EXPECT_EQ(options.contains(DirectoryOptions::recursive), c.recursive) << c.raw;
        EXPECT_EQ(options.contains(DirectoryOptions::skipHidden), c.skipHidden) << c.raw;
        EXPECT_EQ(options.contains(DirectoryOptions::skipPackages), c.skipPackages) << c.raw;
    }
}

TEST(DirectoryOptions, SetOperations)
{
    EXPECT_EQ(DirectoryOptions::defaultOptions,
              (DirectoryOptions{DirectoryOptions::recursive, DirectoryOptions::skipHidden, DirectoryOptions::skipPackages}));
    EXPECT_EQ(DirectoryOptions::defaultOptions.rawValue, 7);

    // Unknown bits survive and hold none of the options.
    const DirectoryOptions unknown(std::int64_t{8});
    EXPECT_EQ(unknown.rawValue, 8);
    EXPECT_FALSE(unknown.contains(DirectoryOptions::recursive));
    EXPECT_FALSE(unknown.contains(DirectoryOptions::skipHidden));
    EXPECT_FALSE(unknown.contains(DirectoryOptions::skipPackages));

    DirectoryOptions options = unknown | DirectoryOptions::skipHidden;
    EXPECT_EQ(options.rawValue, 10);
    options.remove(DirectoryOptions::skipHidden);
    options.insert(DirectoryOptions::recursive);
    EXPECT_EQ(options.rawValue, 9);
    EXPECT_EQ((options & DirectoryOptions::defaultOptions), DirectoryOptions::recursive);
    EXPECT_FALSE(options.contains(DirectoryOptions::defaultOptions));
    EXPECT_TRUE(DirectoryOptions().isEmpty());
}

TEST(Match, NoneAndSome)
{
    EXPECT_TRUE(hasNone(Match::none));
    EXPECT_FALSE(hasNone(Match::some));
    EXPECT_FALSE(hasNone(Match::all));
    EXPECT_FALSE(hasSome(Match::none));
    EXPECT_TRUE(hasSome(Match::some));
    EXPECT_TRUE(hasSome(Match::all));
}
