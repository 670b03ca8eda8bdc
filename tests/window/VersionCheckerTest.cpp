#include "window/VersionChecker.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <limits>

namespace glyphora {
namespace {

TEST(VersionChecker, ReadsOnlyASignAndDigitsThatFit)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"42", 42},
        {"+7", 7},
        {"-3", -3},
        {"1.2", 0},
        {"", 0},
        {"+", 0},
        {" 5", 0},
        {"12a", 0},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775809", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(VersionChecker::parseVersion(text), expected) << text;
}

TEST(VersionChecker, StoresANewVersionAndKeepsThePreviousOneForTheRun)
{
    Preferences prefs{testing::scratchDefaults("version")};
    VersionChecker first(prefs, "12");
    EXPECT_EQ(first.previousVersion(), 0);
    EXPECT_EQ(first.newVersion(), 12);
    EXPECT_TRUE(first.wasUpdated());
    EXPECT_EQ(prefs.integer(Preferences::version()), 12);

    VersionChecker again(prefs, "12");
    EXPECT_FALSE(again.wasUpdated());
    VersionChecker updated(prefs, "13");
    EXPECT_EQ(updated.previousVersion(), 12);
    EXPECT_EQ(prefs.integer(Preferences::version()), 13);
}

TEST(ReviewRequestor, AsksOncePerVersion)
{
    Preferences prefs{testing::scratchDefaults("review")};
    EXPECT_TRUE(ReviewRequestor(5, prefs).requestReview());
    EXPECT_EQ(prefs.integer(Preferences::lastRateRequestVersion()), 5);
    EXPECT_FALSE(ReviewRequestor(5, prefs).requestReview());
    EXPECT_TRUE(ReviewRequestor(6, prefs).requestReview());
    EXPECT_EQ(prefs.integer(Preferences::lastRateRequestVersion()), 6);
}

} // namespace
} // namespace glyphora
