#include "locations/ExtendedSandboxProtector.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using glyphora::testing::AccessFixture;
using glyphora::testing::LogCapture;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

std::vector<fs::path> fonts(std::size_t from, std::size_t to)
{
    std::vector<fs::path> urls;
    for (std::size_t i = from; i < to; ++i)
        urls.push_back("/usr/share/fonts/f" + std::to_string(i) + ".otf");
    return urls;
}

class ExtendedSandboxProtectorTest : public ::testing::Test {
protected:
    AccessFixture access;
    ExtendedSandboxProtector& protector = *access.protector;
};

} // namespace

TEST_F(ExtendedSandboxProtectorTest, BelowTheLimitNewFilesAreRecordedAndCountedOnce)
{
    LogCapture log;
    const fs::path a = "/usr/share/fonts/a.otf", b = "/usr/share/fonts/b.otf";
    protector.extend({a, b, a});
    EXPECT_EQ(protector.count(), 2u);
    EXPECT_EQ(access.accessor->holderCount(a), 1);
    EXPECT_EQ(access.accessor->holderCount(b), 1);
    // Counting is no system call: the files were handed over already.
    EXPECT_THAT(access.backend->calls(), IsEmpty());
    EXPECT_TRUE(protector.contains(a));
    EXPECT_TRUE(protector.contains("/usr/share/fonts/./a.otf"));
    EXPECT_FALSE(protector.contains("/usr/share/fonts/c.otf"));

    // Files recorded already change nothing and log nothing.
    protector.extend({b, a});
    EXPECT_EQ(access.accessor->holderCount(a), 1);
    EXPECT_THAT(log.linesStartingWith("Sandbox extended"), ElementsAre(HasSubstr("Sandbox extended, 2, 2")));
    EXPECT_THAT(log.linesStartingWith("Sandbox relinquished"), IsEmpty());
}

TEST_F(ExtendedSandboxProtectorTest, CrossingTheLimitGivesBackItsOwnCountsOnceAndKeepsTheRecords)
{
    const auto first = fonts(0, 1200);
    protector.extend(first);
    EXPECT_EQ(protector.count(), 1200u);
    EXPECT_EQ(access.accessor->accessedCount(), 1200u);

    // Someone else holds one of them too.
    const fs::path held = first[7];
    access.accessor->markAccessed({held});
    EXPECT_EQ(access.accessor->holderCount(held), 2);

    LogCapture log;
    protector.extend(fonts(1200, 1201));
    EXPECT_EQ(protector.count(), 1201u);
    EXPECT_EQ(access.accessor->accessedCount(), 1u);
    EXPECT_EQ(access.accessor->holderCount(held), 1);
    EXPECT_EQ(access.backend->calls().size(), 1200u) << "each file the protector alone held is closed";
    for (const auto& call : access.backend->calls())
        EXPECT_NE(call, "stop " + held.string());
    EXPECT_TRUE(protector.contains(first[0]));
    EXPECT_THAT(log.linesStartingWith("Sandbox relinquished"), ElementsAre(HasSubstr("Sandbox relinquished, 1201 (")));

    // From now on files are only recorded, and those nobody holds are closed.
    access.backend->clear();
    protector.extend({held, "/new/one.otf"});
    EXPECT_EQ(protector.count(), 1202u);
    EXPECT_THAT(access.backend->calls(), ElementsAre("stop /new/one.otf"));
    EXPECT_EQ(access.accessor->holderCount("/new/one.otf"), 0);
    protector.extend({});
    EXPECT_THAT(log.linesStartingWith("Sandbox relinquished"),
                ElementsAre(HasSubstr("relinquished, 1201 ("), HasSubstr("relinquished, 2, 1202 ("),
                            HasSubstr("relinquished, 0, 1202 (")));
}

TEST_F(ExtendedSandboxProtectorTest, RelinquishClosesRecordedUnheldFilesOnlyOverTheLimit)
{
    protector.extend(fonts(0, 10));
    protector.relinquish(fonts(0, 10));
    EXPECT_THAT(access.backend->calls(), IsEmpty());

    protector.extend(fonts(10, 1201));
    access.backend->clear();
    const fs::path held = "/usr/share/fonts/f3.otf";
    access.accessor->markAccessed({held});
    protector.relinquish({"/usr/share/fonts/f2.otf", held, "/never/recorded.otf"});
    EXPECT_THAT(access.backend->calls(), ElementsAre("stop /usr/share/fonts/f2.otf"));
    EXPECT_EQ(access.accessor->holderCount(held), 1);
}
