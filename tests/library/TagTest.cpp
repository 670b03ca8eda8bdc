#include "library/Tag.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "storage/TagRepo.h"

#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

namespace glyphora {
// Tags in test failures: their case and stored name.
void PrintTo(const Tag& tag, std::ostream* out) { *out << "Tag#" << tag.value().index() << "(" << tag.name() << ")"; }
} // namespace glyphora

using namespace glyphora;
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

using Style = FontTrait::Style;

// What a name parses to, written as the case and its id ("custom Clients"),
// or "none".
std::string parsed(std::string_view name)
{
    auto tag = Tag::fromName(name);
    if (!tag)
        return "none";
    const char* kinds[] = {"directory", "subdir", "style", "custom", "inverse", "fixed"};
    return std::string(kinds[tag->value().index()]) + " " + tag->id();
}

} // namespace

TEST(Tag, TheParserReadsEveryKindOfStoredName)
{
    struct Case {
        std::string name;
        std::string tag;
    };
    const Case cases[] = {
        {"glyphora/active/temporary", "fixed glyphora/active/temporary"},
        {"glyphora/active", "fixed glyphora/active"},
        {"glyphora/activex", "custom glyphora/activex"},
        {"glyphora/all", "fixed glyphora/all"},
        {"glyphora/recent", "fixed glyphora/recent"},
        {"  ##quick-collection \n", "fixed quick-collection"},
        {"##Clients", "custom Clients"},
        {"#", "none"},
        {"   ", "none"},
        {"", "none"},
        {"# Clients", "custom  Clients"}, // trimmed before the "#" go
        {"!glyphora/active", "inverse !glyphora/active"},
        {"!!glyphora/active", "fixed glyphora/active"},
        {"!", "none"},
        {"!#", "none"},
        {"! Clients", "inverse !Clients"},
        {"style/serif", "custom style/serif"},
        {"/Users/a/Fonts///Sans/Bold", "subdir /Users/a/Fonts/Sans/Bold"},
        {"/Users/a/Fonts///Sans///ignored", "subdir /Users/a/Fonts/Sans"},
        {"/Users/a/Fonts", "directory /Users/a/Fonts"},
        {"//home/a/Fonts", "directory //home/a/Fonts"},
        {"//font-book", "fixed //font-book"},
        {"//manual", "fixed //manual"},
        {"Clients/Acme", "custom Clients/Acme"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed(c.name), c.tag) << "\"" << c.name << "\"";

    EXPECT_EQ(Tag::fromName("!! glyphora/active"), Tag::active());
    EXPECT_EQ(Tag::fromName("/Users/a/Fonts///Sans/Bold")->name(), "/Users/a/Fonts///Sans/Bold");
}

TEST(Tag, StoredNamesReadBackAsTheSameTag)
{
    std::vector<Tag> tags = {Tag::directory("//home/a/Fonts"), Tag::subdir("/home/a/Fonts", "Sans/Bold"),
                             Tag::custom("Clients/Acme"), Tag::custom("glyphora-like"),
                             Tag::inverse(Tag::custom("Clients"))};
    for (int i = 0; i <= static_cast<int>(Tag::Fixed::manual); ++i) {
        tags.push_back(Tag(static_cast<Tag::Fixed>(i)));
        tags.push_back(Tag::inverse(Tag(static_cast<Tag::Fixed>(i))));
    }
    for (const auto& tag : tags) {
        auto back = Tag::fromName(tag.name());
        ASSERT_TRUE(back) << tag.name();
        EXPECT_EQ(*back, tag) << tag.name();
    }
    // A style tag and stacked inversions keep their id, not their form.
    EXPECT_EQ(Tag::fromName(Tag::style(Style::sans).name())->id(), "style/sans");
    const Tag thrice = Tag::inverse(Tag::inverse(Tag::inverse(Tag::recent())));
    EXPECT_EQ(*Tag::fromName(thrice.name()), Tag::inverse(Tag::recent()));
}

TEST(Tag, IdsNamesAndDisplayNames)
{
    struct Case {
        Tag tag;
        std::string id;
        std::string name;
        std::string display;
    };
    const Case cases[] = {
        {Tag::directory("//Users/a/Fonts"), "//Users/a/Fonts", "//Users/a/Fonts", "Fonts"},
        {Tag::directory("//"), "//", "//", "//"},
        {Tag::subdir("/Users/a/Fonts", "Sans/Bold"), "/Users/a/Fonts/Sans/Bold", "/Users/a/Fonts///Sans/Bold", "Bold"},
        {Tag::style(Style::serif), "style/serif", "style/serif", "serif"},
        {Tag::custom("Clients/Acme"), "Clients/Acme", "Clients/Acme", "Acme"},
        {Tag::custom("//"), "//", "//", "unknown"},
        {Tag::all(), "glyphora/all", "glyphora/all", "All"},
        {Tag::tagged(), "glyphora/tagged", "glyphora/tagged", "Tagged"},
        {Tag::quickCollection(), "quick-collection", "quick-collection", "Quick Collection"},
        {Tag::active(), "glyphora/active", "glyphora/active", "Activated"},
        {Tag::tempActive(), "glyphora/active/temporary", "glyphora/active/temporary", "Temp Activated"},
        {Tag::system(), "glyphora/system", "glyphora/system", "System"},
        {Tag::user(), "glyphora/user", "glyphora/user", "User"},
        {Tag::recent(), "glyphora/recent", "glyphora/recent", "Last Import"},
        {Tag::fontBook(), "//font-book", "//font-book", "Font Book"},
        {Tag::manual(), "//manual", "//manual", "Manual Imports"},
        {Tag::inverse(Tag::custom("Clients/Acme")), "!Clients/Acme", "!Clients/Acme", "Not Acme"},
        {Tag::inverse(Tag::user()), "!glyphora/user", "!glyphora/user", "System"},
        {Tag::inverse(Tag::all()), "!glyphora/all", "!glyphora/all", "All"},
        {Tag::inverse(Tag::tagged()), "!glyphora/tagged", "!glyphora/tagged", "Untagged"},
        {Tag::inverse(Tag::quickCollection()), "!quick-collection", "!quick-collection", "Not Collected"},
        {Tag::inverse(Tag::active()), "!glyphora/active", "!glyphora/active", "Deactivated"},
        {Tag::inverse(Tag::tempActive()), "!glyphora/active/temporary", "!glyphora/active/temporary", "Persistent"},
        {Tag::inverse(Tag::recent()), "!glyphora/recent", "!glyphora/recent", "Earlier Imports"},
        {Tag::inverse(Tag::system()), "!glyphora/system", "!glyphora/system", "Not System"},
        {Tag::inverse(Tag::inverse(Tag::active())), "glyphora/active", "glyphora/active", "Activated"},
        {Tag::inverse(Tag::inverse(Tag::inverse(Tag::active()))), "!glyphora/active", "!glyphora/active",
         "Deactivated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.tag.id(), c.id);
        EXPECT_EQ(c.tag.name(), c.name);
        EXPECT_EQ(c.tag.displayName(), c.display);
    }
    EXPECT_EQ(Tag::fromDirectoryPath("/Users/a/Fonts"), Tag::directory("//Users/a/Fonts"));
    EXPECT_EQ(Tag::fromDirectoryPath("Google"), Tag::directory("//Google"));
    EXPECT_THAT(Tag::remoteTags(), ElementsAre(Tag::directory("//Google")));
    ASSERT_EQ(Tag::styleTags().size(), 6u);
    EXPECT_EQ(Tag::styleTags().front(), Tag::style(Style::serif));
    EXPECT_EQ(Tag::styleTags().back(), Tag::style(Style::symbolic));
}

TEST(Tag, OwnershipAndUsability)
{
    struct Case {
        Tag tag;
        bool owned;
        bool usable;
    };
    const Case cases[] = {
        {Tag::style(Style::sans), true, true},
        {Tag::custom("Clients"), true, true},
        {Tag::inverse(Tag::custom("Clients")), true, true},
        {Tag::directory("//a"), false, false},
        {Tag::subdir("/a", "b"), false, false},
        {Tag::quickCollection(), false, true},
        {Tag::active(), false, true},
        {Tag::tempActive(), false, true},
        {Tag::inverse(Tag::tempActive()), false, true},
        {Tag::inverse(Tag::active()), false, false},
        {Tag::all(), false, false},
        {Tag::recent(), false, false},
        {Tag::manual(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag.id());
        EXPECT_EQ(c.tag.isOwnedByUser(), c.owned);
        EXPECT_EQ(c.tag.isUsableByUser(), c.usable);
    }
}

TEST(Tag, EqualityHashAndOrder)
{
    const Tag styleTag = Tag::style(Style::serif);
    const Tag styleName = *Tag::fromName("style/serif");
    EXPECT_NE(styleTag, styleName);
    EXPECT_EQ(styleName.id(), styleTag.id());
    EXPECT_EQ(styleName.displayName(), "serif");
    EXPECT_EQ(styleName.predicate(), styleTag.predicate());
    EXPECT_EQ(std::hash<Tag>{}(styleName), std::hash<Tag>{}(styleTag));

    std::unordered_set<Tag> set = {Tag::custom("//x"), Tag::directory("//x")};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_NE(Tag::inverse(Tag::inverse(Tag::active())), Tag::active());

    std::vector<Tag> sorted = {Tag::custom("b"), Tag::all(), Tag::inverse(Tag::custom("A"))};
    std::sort(sorted.begin(), sorted.end());
    EXPECT_THAT(sorted, ElementsAre(Tag::inverse(Tag::custom("A")), Tag::custom("b"), Tag::all()));
    EXPECT_FALSE(Tag::active() < Tag::inverse(Tag::active()));
    EXPECT_FALSE(Tag::inverse(Tag::active()) < Tag::active());
}

TEST(Tag, TagsAreWrittenAsTheirStoredNameInJSON)
{
    const Tag subdir = Tag::subdir("/a/Fonts", "Sans");
    const nlohmann::json json = subdir;
    EXPECT_EQ(json, nlohmann::json({{"name", "/a/Fonts///Sans"}}));
    EXPECT_EQ(json.get<Tag>(), subdir);
    EXPECT_EQ(nlohmann::json({{"name", "!glyphora/active"}}).get<Tag>(), Tag::inverse(Tag::active()));

    try {
        nlohmann::json({{"name", " ## "}}).get<Tag>();
        ADD_FAILURE() << "an empty name was read";
    } catch (const Error<Tag::DecodeError>& error) {
        EXPECT_EQ(error.code, Tag::DecodeError::couldNotDecode);
        EXPECT_EQ(error.message(), " ## ");
    }
    EXPECT_THROW(nlohmann::json({{"title", "x"}}).get<Tag>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json({{"name", 4}}).get<Tag>(), nlohmann::json::exception);
}

namespace {

// A library whose fonts carry tags and come from files at given paths.
struct PredicateLibrary {
    std::shared_ptr<Database> db = [] {
        DatabaseConfiguration configuration;
        configuration.file = glyphora::testing::makeTempDir("tags") / "library.sqlite";
        return Database::open(configuration);
    }();
    TagRepo tags{db};

    void font(const std::string& id, const std::vector<std::string>& tagNames, const std::string& path,
              bool isExplicit = false)
    {
        std::vector<SanitizedTag> values;
        for (const auto& name : tagNames)
            values.emplace_back(name, !name.starts_with("/") && !name.starts_with("glyphora/"));
        const auto stored = tags.create(values);
        db->write([&] {
            ManagedBookmark bookmark;
            bookmark.id = "bm:" + id;
            bookmark.path = path;
            bookmark.setStorableType(isExplicit ? StorableBookmarkType::explicitlyImportedFile
                                                : StorableBookmarkType::implicitlyImportedFile);
            db->add(bookmark);
            ManagedFont face;
            face.id = id;
            face.name = id;
            face.familyName = "Family";
            face.bookmark = bookmark.key;
            db->add(face);
            for (const auto& name : tagNames)
                db->appendToList(ManagedFont::tags, face.key, tags.tag(name)->key);
        });
        (void)stored;
    }
    std::vector<std::string> select(const Tag& tag)
    {
        std::vector<std::string> ids;
        for (const auto& face : db->objects<ManagedFont>({tag.predicate()}))
            ids.push_back(face.id);
        return ids;
    }
};

} // namespace

TEST(Tag, EachKindSelectsExactlyItsFonts)
{
    PredicateLibrary lib;
    lib.font("clients", {"Clients"}, "/home/a/Fonts/Clients.otf");
    lib.font("acme", {"Clients/Acme"}, "/home/a/Chosen/Acme.otf", true);
    lib.font("old", {"ClientsOld"}, "/home/a/Old.otf");
    lib.font("active", {"glyphora/active"}, "/home/a/Active.otf");
    lib.font("temp", {"glyphora/active/temporary"}, "/usr/share/fonts/Temp.ttf");
    lib.font("linked", {"//home/a/Fonts"}, "/home/a/Fonts/sub/Linked.otf");
    lib.font("serif", {"style/serif"}, "/home/a/Serif.otf");
    lib.font("system", {}, "/usr/local/share/fonts/Sys.otf");
    lib.font("lookalike", {}, "/home/a/usr/share/fonts/Not.otf");

    struct Case {
        Tag tag;
        std::vector<std::string> fonts;
    };
    const std::vector<std::string> everyone = {"clients", "acme",  "old",    "active",   "temp",
                                               "linked",  "serif", "system", "lookalike"};
    const Case cases[] = {
        {Tag::custom("Clients"), {"clients", "acme"}},
        {Tag::inverse(Tag::custom("Clients")), {"old", "active", "temp", "linked", "serif", "system", "lookalike"}},
        {Tag::active(), {"active", "temp"}},
        {Tag::tempActive(), {"temp"}},
        {Tag::inverse(Tag::tempActive()), {"active"}},
        {Tag::directory("//home/a/Fonts"), {"linked"}},
        {Tag::subdir("/home/a/Fonts", "sub"), {"linked"}},
        {Tag::subdir("/home/a/Fonts", "su"), {}},
        {Tag::system(), {"temp", "system"}},
        {Tag::user(), {"clients", "acme", "old", "active", "linked", "serif", "lookalike"}},
        {Tag::tagged(), {"clients", "acme", "old", "serif"}},
        {Tag::fontBook(), {"clients", "old", "active", "temp", "serif", "system", "lookalike"}},
        {Tag::manual(), {"acme"}},
        {Tag::style(Style::serif), {"serif"}},
        {*Tag::fromName("style/serif"), {"serif"}},
        {Tag::all(), {}},
        {Tag::inverse(Tag::inverse(Tag::manual())), {"acme"}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(lib.select(c.tag), UnorderedElementsAreArray(c.fonts)) << c.tag.id();
}
