// The tag attacher: the one predicate of a list of tags and filters, and the
// tags that describe one stored font.

#include "TagTestLibrary.h"
#include "library/TagAttacher.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

struct FixedFilter final : FontPredicatable {
    explicit FixedFilter(StorePredicate value) : value(std::move(value)) {}
    StorePredicate predicate() const override { return value; }
    StorePredicate value;
};

Names idsOf(const std::vector<Tag>& tags)
{
    Names ids;
    for (const auto& tag : tags)
        ids.push_back(tag.id());
    return ids;
}

} // namespace

TEST(TagAttacher, CombinesFiltersWithTheUnionOfTags)
{
    TagAttacher attacher;
    EXPECT_EQ(attacher.predicate({}), std::nullopt);
    EXPECT_EQ(attacher.predicate({Tag::all()}), std::nullopt);

    const Tag a = Tag::custom("A"), b = Tag::custom("B");
    EXPECT_EQ(attacher.predicate({a}), a.predicate());
    EXPECT_EQ(attacher.predicate({a, Tag::all()}), a.predicate());

    auto filter = std::make_shared<FixedFilter>(StorePredicate::compare("weight", StorePredicate::Operator::greater, 0.3));
    EXPECT_EQ(attacher.predicate({a, b}, {filter}),
              StorePredicate::allOf({filter->value, StorePredicate::anyOf({a.predicate(), b.predicate()})}));
    EXPECT_EQ(attacher.predicate({}, {filter}), filter->value);
}

// The combined predicate selects in the store what its parts promise.
TEST(TagAttacher, TheCombinedPredicateSelectsInTheStore)
{
    TagTestLibrary lib;
    lib.tag("A", true);
    lib.tag("B", true);
    auto heavy = fixtureFace("GlyphoraTestFacts-BoldItalic.ttf");
    auto light = fixtureFace("GlyphoraTestFacts-LightItalic.ttf");
    lib.add(heavy, "heavyA", "/f/1.ttf", false, {"A"});
    lib.add(light, "lightA", "/f/2.ttf", false, {"A"});
    lib.add(heavy, "heavyB", "/f/3.ttf", false, {"B"});
    lib.add(heavy, "heavyNone", "/f/4.ttf");
    auto filter = std::make_shared<FixedFilter>(StorePredicate::compare("weight", StorePredicate::Operator::greater, 0.2));
    auto predicate = TagAttacher().predicate({Tag::custom("A"), Tag::custom("B")}, {filter});
    ASSERT_TRUE(predicate);
    EXPECT_EQ(lib.select(*predicate), (Names{"heavyA", "heavyB"}));
}

TEST(TagAttacher, DescribesAFontByItsTagsSourceAndState)
{
    TagTestLibrary lib;
    lib.tag("Clients/Acme", true);
    lib.add(fixtureFace("GlyphoraTest-Regular.ttf"), "chosen", "/home/u/Desktop/a.otf", true,
            {"Clients/Acme", "glyphora/active"});
    lib.add(fixtureFace("GlyphoraTestCFF-Regular.otf"), "found", "/usr/share/fonts/b.otf", false, {"glyphora/recent"});
    lib.add(fixtureFace("GlyphoraTest.ttc", 1), "linked", "/home/u/Fonts/c.ttc", false, {"//home/u/Fonts"});
    lib.add(fixtureFace("GlyphoraTestNames-Regular.ttf"), "fileless");

    TagAttacher attacher;
    EXPECT_EQ(idsOf(attacher.tags("chosen")),
              (Names{"//manual", "Clients/Acme", "glyphora/active", "!glyphora/recent", "glyphora/tagged",
                     "glyphora/user"}));
    EXPECT_EQ(idsOf(attacher.tags("found")), (Names{"//font-book", "!glyphora/active", "glyphora/recent",
                                                    "!glyphora/tagged", "!glyphora/user"}));
    EXPECT_EQ(idsOf(attacher.tags("linked")), (Names{"//home/u/Fonts", "!glyphora/active", "!glyphora/recent",
                                                     "!glyphora/tagged", "glyphora/user"}));
    // Without a file a font is in no source.
    EXPECT_EQ(idsOf(attacher.tags("fileless")),
              (Names{"!glyphora/active", "!glyphora/recent", "!glyphora/tagged", "glyphora/user"}));
    EXPECT_TRUE(attacher.tags("no such font").empty());
}

TEST(TagAttacher, SortsByUninvertedLowerCasedIdsKeepingTheOrderOfEquals)
{
    std::vector<Tag> tags{Tag::custom("b"), Tag::inverse(Tag::custom("a")), Tag::custom("A"), Tag::all()};
    TagAttacher::sort(tags);
    EXPECT_EQ(tags, (std::vector<Tag>{Tag::inverse(Tag::custom("a")), Tag::custom("A"), Tag::custom("b"), Tag::all()}));
}
