// Tags as values: reading stored names back, ids and stored names, display
// names, who may own and apply a tag, equality, hashing, order and coding.

#include "foundation/Error.h"
#include "library/Tag.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unordered_set>

using namespace glyphora;
using Kind = Tag::Kind;

namespace {

Tag custom(const std::string& name) { return Tag::custom(name); }

} // namespace

TEST(Tag, ParsesStoredNamesOfEveryKind)
{
    struct Case {
        std::string name;
        std::optional<Tag> expected;
    };
    const std::vector<Case> cases = {
        {"glyphora/active/temporary", Tag::tempActive()},
        {"glyphora/active", Tag::active()},
        {"glyphora/activex", custom("glyphora/activex")},
        {"glyphora/all", Tag::all()},
        {"glyphora/tagged", Tag::tagged()},
        {"glyphora/system", Tag::system()},
        {"glyphora/user", Tag::user()},
        {"glyphora/recent", Tag::recent()},
        {"  quick-collection \n", Tag::quickCollection()},
        {"##quick-collection", Tag::quickCollection()},
        {"##Clients", custom("Clients")},
        {"#", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
        {"# Clients", custom(" Clients")},
        {"!glyphora/active", Tag::inverse(Tag::active())},
        {"!!glyphora/active", Tag::active()},
        {"!", std::nullopt},
        {"!#", std::nullopt},
        {"! Clients", Tag::inverse(custom("Clients"))},
        {"style/serif", custom("style/serif")},
        {"/Users/a/Fonts///Sans/Bold", Tag::subdir("/Users/a/Fonts", "Sans/Bold")},
        {"/Users/a/Fonts", Tag::directory("/Users/a/Fonts")},
        {"//home/a/Fonts", Tag::directory("//home/a/Fonts")},
        {"//font-book", Tag::fontBook()},
        {"//manual", Tag::manual()},
        {"Clients/Acme", custom("Clients/Acme")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.name + "\"");
        EXPECT_EQ(Tag::fromName(c.name), c.expected);
    }
}

// A name from a backup or a drag may hold any number of "!": it is read in
// one pass, not by one level of recursion per character.
TEST(Tag, ReadsLongRunsOfInversionsWithoutRecursion)
{
    EXPECT_EQ(Tag::fromName(std::string(200001, '!') + "Clients"), Tag::inverse(custom("Clients")));
    EXPECT_EQ(Tag::fromName(std::string(200000, '!') + "Clients"), custom("Clients"));
    EXPECT_EQ(Tag::fromName(std::string(200000, '!')), std::nullopt);
}

TEST(Tag, IdsStoredNamesAndDisplayNames)
{
    struct Case {
        Tag tag;
        std::string id;
        std::string name;
        std::string displayName;
    };
    const std::vector<Case> cases = {
        {Tag::fromDirectoryPath("/Users/a/Fonts"), "//Users/a/Fonts", "//Users/a/Fonts", "Fonts"},
        {Tag::fromDirectoryPath("Google"), "//Google", "//Google", "Google"},
        {Tag::directory("//"), "//", "//", "//"},
        {Tag::subdir("/Users/a/Fonts", "Sans/Bold"), "/Users/a/Fonts/Sans/Bold", "/Users/a/Fonts///Sans/Bold", "Bold"},
        {Tag::subdir(std::nullopt, "/srv/fonts/Serif"), "/srv/fonts/Serif", "////srv/fonts/Serif", "Serif"},
        {Tag::style(FontTrait::Style::serif), "style/serif", "style/serif", "serif"},
        {custom("Clients/Acme"), "Clients/Acme", "Clients/Acme", "Acme"},
        {custom("///"), "///", "///", "unknown"},
        {Tag::all(), "glyphora/all", "glyphora/all", "All"},
        {Tag::tagged(), "glyphora/tagged", "glyphora/tagged", "Tagged"},
        {Tag::quickCollection(), "quick-collection", "quick-collection", "Quick Collection"},
        {Tag::active(), "glyphora/active", "glyphora/active", "Activated"},
        {Tag::tempActive(), "glyphora/active/temporary", "glyphora/active/temporary", "Temp Activated"},
        {Tag::system(), "glyphora/system", "glyphora/system", "System"},
        {Tag::user(), "glyphora/user", "glyphora/user", "User"},
        {Tag::recent(), "glyphora/recent", "glyphora/recent", "Last Import"},
        {Tag::fontBook(), "//font-book", "//font-book", "System Fonts"},
        {Tag::manual(), "//manual", "//manual", "Manual Imports"},
        {Tag::inverse(Tag::tagged()), "!glyphora/tagged", "!glyphora/tagged", "Untagged"},
        {Tag::inverse(Tag::quickCollection()), "!quick-collection", "!quick-collection", "Not Collected"},
        {Tag::inverse(Tag::active()), "!glyphora/active", "!glyphora/active", "Deactivated"},
        {Tag::inverse(Tag::tempActive()), "!glyphora/active/temporary", "!glyphora/active/temporary", "Persistent"},
        {Tag::inverse(Tag::user()), "!glyphora/user", "!glyphora/user", "System"},
        {Tag::inverse(Tag::recent()), "!glyphora/recent", "!glyphora/recent", "Earlier Imports"},
        {Tag::inverse(Tag::all()), "!glyphora/all", "!glyphora/all", "All"},
        {Tag::inverse(custom("Clients/Acme")), "!Clients/Acme", "!Clients/Acme", "Not Acme"},
        {Tag::inverse(Tag::system()), "!glyphora/system", "!glyphora/system", "Not System"},
        {Tag::inverse(Tag::inverse(Tag::active())), "glyphora/active", "glyphora/active", "Activated"},
        {Tag::inverse(Tag::inverse(Tag::inverse(Tag::active()))), "!glyphora/active", "!glyphora/active",
         "Deactivated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.tag.id(), c.id);
        EXPECT_EQ(c.tag.name(), c.name);
        EXPECT_EQ(c.tag.displayName(), c.displayName);
    }
}

TEST(Tag, StoredNamesReadBackAsEqualTags)
{
    const std::vector<Tag> tags = {
        Tag::fromDirectoryPath("/Users/a/Fonts"), Tag::subdir("/Users/a/Fonts", "Sans/Bold"),
        Tag::subdir(std::nullopt, "/srv/fonts/Serif"), custom("Clients/Acme"), Tag::all(), Tag::tagged(),
        Tag::quickCollection(), Tag::active(), Tag::tempActive(), Tag::system(), Tag::user(), Tag::recent(),
        Tag::fontBook(), Tag::manual(), Tag::inverse(custom("Clients")), Tag::inverse(Tag::tempActive()),
    };
    for (const auto& tag : tags) {
        SCOPED_TRACE(tag.name());
        EXPECT_EQ(Tag::fromName(tag.name()), tag);
    }
    // A style tag's stored name reads as a custom tag that acts alike.
    const Tag serif = Tag::style(FontTrait::Style::serif);
    const Tag read = *Tag::fromName(serif.name());
    EXPECT_EQ(read.kind(), Kind::custom);
    EXPECT_NE(read, serif);
    EXPECT_EQ(read.id(), serif.id());
    EXPECT_EQ(std::hash<Tag>{}(read), std::hash<Tag>{}(serif));
    EXPECT_EQ(read.predicate(), serif.predicate());
}

TEST(Tag, OwnershipAndUsability)
{
    struct Case {
        Tag tag;
        bool owned;
        bool usable;
    };
    const std::vector<Case> cases = {
        {Tag::style(FontTrait::Style::sans), true, true},
        {custom("Clients"), true, true},
        {Tag::inverse(custom("Clients")), true, true},
        {Tag::quickCollection(), false, true},
        {Tag::active(), false, true},
        {Tag::tempActive(), false, true},
        {Tag::inverse(Tag::active()), false, false},    // "Deactivated" may not be applied
        {Tag::inverse(Tag::tempActive()), false, true}, // "Persistent" may
        {Tag::directory("//x"), false, false},
        {Tag::subdir("/x", "y"), false, false},
        {Tag::all(), false, false},
        {Tag::tagged(), false, false},
        {Tag::system(), false, false},
        {Tag::user(), false, false},
        {Tag::recent(), false, false},
        {Tag::fontBook(), false, false},
        {Tag::manual(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag.id());
        EXPECT_EQ(c.tag.isOwnedByUser(), c.owned);
        EXPECT_EQ(c.tag.isUsableByUser(), c.usable);
    }
}

TEST(Tag, EqualityHashingAndOrder)
{
    // Same id, different kinds: unequal, hashed alike, both kept by a set.
    std::unordered_set<Tag> set{custom("//x"), Tag::directory("//x")};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_NE(Tag::inverse(Tag::inverse(Tag::active())), Tag::active());
    EXPECT_EQ(Tag::inverse(Tag::inverse(Tag::active())).id(), Tag::active().id());

    std::vector<Tag> tags{custom("b"), Tag::all(), Tag::inverse(custom("A"))};
    std::stable_sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<Tag>{Tag::inverse(custom("A")), custom("b"), Tag::all()}));

    EXPECT_FALSE(custom("A") < Tag::inverse(custom("A")));
    EXPECT_FALSE(Tag::inverse(custom("A")) < custom("A"));
    EXPECT_TRUE(custom("a") <= Tag::inverse(custom("A")));
}

TEST(Tag, FixedLists)
{
    std::vector<std::string> ids;
    for (const auto& tag : Tag::styleTags())
        ids.push_back(tag.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"style/serif", "style/sans", "style/script", "style/ornamental",
                                             "style/monospaced", "style/symbolic"}));
    ASSERT_EQ(Tag::remoteTags().size(), 1u);
    EXPECT_EQ(Tag::remoteTags().front(), Tag::directory("//Google"));
}

TEST(Tag, CodesAsAnObjectWithItsStoredName)
{
    nlohmann::json json = Tag::subdir("/Users/a/Fonts", "Sans");
    EXPECT_EQ(json, nlohmann::json::parse(R"({"name":"/Users/a/Fonts///Sans"})"));
    EXPECT_EQ(json.get<Tag>(), Tag::subdir("/Users/a/Fonts", "Sans"));
    EXPECT_EQ(nlohmann::json::parse(R"({"name":"  ##quick-collection"})").get<Tag>(), Tag::quickCollection());

    try {
        (void)nlohmann::json::parse(R"({"name":" # "})").get<Tag>();
        ADD_FAILURE() << "a name of no tag was read";
    } catch (const Error<Tag::DecodeError>& error) {
        EXPECT_EQ(error.code, Tag::DecodeError::couldNotDecode);
        EXPECT_EQ(error.message(), " # ");
    }
    EXPECT_THROW((void)nlohmann::json::parse(R"({"id":"x"})").get<Tag>(), nlohmann::json::exception);
    EXPECT_THROW((void)nlohmann::json::parse(R"({"name":3})").get<Tag>(), nlohmann::json::exception);
}
