#include "families/DuplicateRepo.h"

#include "LocationsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class DuplicateRepoTest : public ::testing::Test {
protected:
    glyphora::testing::StoreFixture store;
    DuplicateRepo repo{store.db};

    void addFont(const std::string& id, const std::string& name, std::int64_t digest,
                 std::optional<std::int64_t> digest2)
    {
        ManagedFont font;
        font.id = id;
        font.name = name;
        font.digest = digest;
        font.digest2 = digest2;
        store.db->write([&] { store.db->add(font); });
    }
    // Each group as "name: id id ...".
    std::vector<std::string> groups(bool exact)
    {
        std::vector<std::string> shown;
        for (const auto& group : repo.duplicates(exact)) {
            std::string line = group.name + ":";
            for (const auto& id : group.stored().members)
                line += " " + id;
            shown.push_back(line);
        }
        return shown;
    }
};

} // namespace

TEST(DuplicateRepoKeyTest, KeysSeparateTheSecondDigestFromTheFirst)
{
    struct Case {
        const char* name;
        std::int64_t digest;
        std::optional<std::int64_t> digest2;
        bool exact;
        std::string key;
    };
    const Case cases[] = {
        {"Face-Bold", 12, 34, true, "34 Face-Bold"},
        {"Face-Bold", 12, std::nullopt, true, "12-Face-Bold"},
        {"Face-Bold", -7, std::nullopt, true, "-7-Face-Bold"},
        {"Face-Bold", 12, -34, true, "-34 Face-Bold"},
        {"Face-Bold", 12, 34, false, "Face-Bold"},
    };
    for (const auto& c : cases) {
        ManagedFont font;
        font.name = c.name;
        font.digest = c.digest;
        font.digest2 = c.digest2;
        EXPECT_EQ(DuplicateRepo::groupingKey(font, c.exact), c.key);
    }
    // A digest2 " " key and a digest "-" key never meet, even for digits
    // that would read alike.
    ManagedFont withDigest2;
    withDigest2.name = "X";
    withDigest2.digest2 = 5;
    ManagedFont withDigest;
    withDigest.name = "X";
    withDigest.digest = 5;
    EXPECT_NE(DuplicateRepo::groupingKey(withDigest2, true), DuplicateRepo::groupingKey(withDigest, true));
}

TEST_F(DuplicateRepoTest, AnEmptyLibraryHasNoDuplicates)
{
    EXPECT_THAT(groups(true), IsEmpty());
    EXPECT_THAT(groups(false), IsEmpty());
}

TEST_F(DuplicateRepoTest, GroupsFollowThePrecisionAndSortAsAFileManagerDoes)
{
    addFont("a1", "Sans-10", 1, 100);
    addFont("b1", "sans-2", 2, 200);
    addFont("a2", "Sans-10", 1, 100);
    addFont("b2", "sans-2", 2, 200);
    addFont("a3", "Sans-10", 1, 101); // another digest of the same name
    addFont("c1", "Mono", 3, std::nullopt);
    addFont("c2", "Mono", 3, 300); // same face stored with and without digest2
    addFont("d1", "SANS-2", 2, 200); // another name by case
    addFont("d2", "SANS-2", 2, 200);
    addFont("lonely", "Serif", 4, 400);
    addFont("m1", "font00000123", 5, 500);

    // "Mono" before "sans-2"/"SANS-2" before "Sans-10": case ignored, numbers by value;
    // the two names of one spelling apart by case stay two groups.
    const auto exact = groups(true);
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_EQ(exact[2], "Sans-10: a1 a2");
    EXPECT_THAT((std::vector{exact[0], exact[1]}),
                ::testing::UnorderedElementsAre("sans-2: b1 b2", "SANS-2: d1 d2"));

    const auto loose = groups(false);
    ASSERT_EQ(loose.size(), 5u);
    EXPECT_EQ(loose[0], "Mono: c1 c2");
    EXPECT_THAT((std::vector{loose[1], loose[2]}),
                ::testing::UnorderedElementsAre("sans-2: b1 b2", "SANS-2: d1 d2"));
    EXPECT_EQ(loose[3], "Sans-10: a1 a2 a3");
    // The missing-name group comes last, even with one member, and only in loose precision.
    EXPECT_THAT(loose[4], ::testing::EndsWith("Missing PostScript Name: m1"));
}
