// The family editor's groups over a scratch store: Font records, the
// families of the manual workflow with their related families, the table
// rows, the writes and their reversal, main preview marks and the exports.

#include "FamilyStoreFixture.h"
#include "foundation/Error.h"
#include "foundation/Preferences.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace glyphora {
namespace {

using testing::FamilyStore;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using FamilyError = Storage::FamilyRepo::FamilyError;

const FontGroup& onlyGroup(const std::vector<FontGroup>& groups)
{
    if (groups.size() != 1)
        throw std::runtime_error("expected one group, got " + std::to_string(groups.size()));
    return groups.front();
}

TEST(FamilyFontRecords, PrimarySourceOrderAndNames)
{
    FamilyStore store;
    store.linkFolder("/x/Zeta/");
    store.linkFolder("/x/Alpha/");
    store.addAll({{"z-bold", "Sans", "/x/Zeta/b.otf", "", "Bold", 50, 700},
                  {"z-reg", "Sans", "/x/Zeta/r.otf", "", "Regular", 50, 400},
                  {"a-light", "Sans", "/x/Alpha/l.otf", "", "Light", 70, 300},
                  {"moved", "Sans", "", "Serif", "Book", 90, 400}});
    auto group = onlyGroup(store.repo.families({"z-reg"}, false));
    EXPECT_EQ(group.name, "Sans");
    EXPECT_TRUE(group.isCustom);
    // Sources by name ("All" for the font without file), each source's fonts lighter first.
    EXPECT_EQ(testing::fontIdsOf(group.fonts), (std::vector<std::string>{"moved", "a-light", "z-reg", "z-bold"}));
    const auto& fonts = group.fonts;
    EXPECT_EQ(fonts[1].source, Tag::fromDirectoryPath("/x/Alpha/"));
    EXPECT_EQ(fonts[1].sourcePath, "/x/Alpha/");
    EXPECT_EQ(fonts[1].path, "/x/Alpha/l.otf");
    EXPECT_EQ(fonts[0].source, Tag::all());
    EXPECT_EQ(fonts[0].path, "");
    EXPECT_EQ(fonts[0].sourcePath, std::nullopt);
    EXPECT_EQ(fonts[0].originalFamily, "Serif");
    EXPECT_EQ(fonts[1].originalFamily, std::nullopt);
    // Equal lowest rankings: the first stored wins.
    for (const auto& font : fonts)
        EXPECT_EQ(font.isPrimary, font.id == "z-bold") << font.id;

    // Marked main preview: the marked font is the primary one.
    store.repo.setPrimary("z-reg");
    for (const auto& font : onlyGroup(store.repo.families({"z-reg"}, false)).fonts)
        EXPECT_EQ(font.isPrimary, font.id == "z-reg") << font.id;
}

TEST(FamilyFontRecords, VariantFollowsTheStyleNamePreference)
{
    struct Case {
        std::optional<std::string> style, localizedStyle;
        bool localize;
        std::string expected;
    };
    const Case cases[] = {
        {"Bold", "Fett", true, "Fett"},
        {"Bold", "Fett", false, "Bold"},
        {std::nullopt, "Fett", false, "Fett"},
        {"Bold", std::nullopt, true, "Bold"},
        {std::nullopt, std::nullopt, true, "Regular"},
        {std::nullopt, std::nullopt, false, "Regular"},
    };
    for (const auto& c : cases) {
        FamilyStore store;
        auto font = store.add({"f", "Sans", "/x/f.otf"});
        store.db->write([&] {
            store.db->modify<ManagedFont>(font.key, [&](ManagedFont& f) {
                f.subFamilyName = c.style;
                f.localizedSubFamilyName = c.localizedStyle;
            });
        });
        Preferences::shared().set(c.localize, Preferences::localizeFontStyleNames());
        EXPECT_EQ(onlyGroup(store.repo.families({"f"}, false)).fonts.front().variant, c.expected)
            << c.style.value_or("-") << "/" << c.localizedStyle.value_or("-") << " " << c.localize;
    }
    Preferences::shared().set(true, Preferences::localizeFontStyleNames());
}

// "Sans" (s1, s2) and "Serif" (r1, r2) as their files name them; the edited
// family "Mix" took s3 from "Sans" and r3 from "Serif"; "Other" is unrelated.
struct RelatedFamilies : FamilyStore {
    RelatedFamilies()
    {
        addAll({{"s1", "Sans", "/x/s1.otf"},
                {"s2", "Sans", "/x/s2.otf"},
                {"r1", "Serif", "/x/r1.otf"},
                {"r2", "Serif", "/x/r2.otf"},
                {"s3", "Mix", "/x/s3.otf", "Sans"},
                {"r3", "Mix", "/x/r3.otf", "Serif"},
                {"o1", "Other", "/x/o1.otf"}});
    }
};

TEST(FamilyManualWorkflow, RelatedFamiliesJoinOnceEach)
{
    RelatedFamilies store;
    auto& repo = store.repo;
    EXPECT_THAT(testing::groupNames(repo.families({}, true)), ElementsAre("Sans", "Serif", "Mix", "Other"));
    EXPECT_THAT(testing::groupNames(repo.families({"s1", "s2", "missing"}, false)), ElementsAre("Sans"));
    // A plain family brings the edited families that took its fonts.
    EXPECT_THAT(testing::groupNames(repo.families({"s1"}, true)), ElementsAre("Sans", "Mix"));
    // An edited family brings the families it took its fonts from, each once.
    EXPECT_THAT(testing::groupNames(repo.families({"r3"}, true)), ElementsAre("Mix", "Sans", "Serif"));
    // Both chosen: each related list stays free of repeats and of chosen names.
    EXPECT_THAT(testing::groupNames(repo.families({"s1", "s3"}, true)), ElementsAre("Sans", "Mix", "Serif"));
    EXPECT_THAT(testing::groupNames(repo.customFamilies({})), ElementsAre("Mix"));
    EXPECT_THAT(testing::groupNames(repo.customFamilies({"s1", "r3"})), ElementsAre("Mix"));
}

TEST(FamilyRows, GroupsByNameWithSplitDividers)
{
    auto font = [](std::string id) {
        FontGroup::Font made;
        made.id = std::move(id);
        return made;
    };
    FontGroup plain;
    plain.name = plain.sortName = "b family";
    plain.fonts = {font("b1")};
    FontGroup split = FontGroup::suggested("a10 family", {font("a1")}, {font("a2"), font("a3")});
    FontGroup merge = FontGroup::suggested("a9 family", {font("m1"), font("m2")});
    EXPECT_EQ(split.action, FontGroup::Action::split);
    EXPECT_EQ(merge.action, FontGroup::Action::merge);

    auto made = FamilyEditorRepo::rows({plain, split, merge});
    EXPECT_THAT(testing::groupNames(made.groups), ElementsAre("a9 family", "a10 family", "b family"));
    std::vector<std::string> shown;
    for (const auto& row : made.rows) {
        switch (row.kind) {
        case FamilyRow::Kind::group:
            shown.push_back("G " + made.groupOf(row).name);
            break;
        case FamilyRow::Kind::split:
            shown.push_back("--");
            break;
        case FamilyRow::Kind::member:
            shown.push_back((row.dimmed ? "~" : "") + made.fontOf(row).id);
            break;
        }
    }
    EXPECT_THAT(shown, ElementsAre("G a9 family", "m1", "m2", "G a10 family", "a1", "--", "~a2", "~a3", "G b family",
                                   "b1"));
    EXPECT_TRUE(FamilyEditorRepo::rows({}).rows.empty());
}

TEST(FamilyWrites, ApplyThenRevertRestoresEveryFont)
{
    const std::string A = "/x/A/";
    FamilyStore store;
    store.linkFolder(A);
    store.addAll({{"b", "Foo Bold", A + "b.otf"}, {"i", "Foo Italic", A + "i.otf"}, {"r", "Foo", A + "r.otf"}});
    auto suggestions = store.repo.suggestions({}, FontGroup::Action::merge);
    ASSERT_EQ(suggestions.size(), 1u);
    store.repo.apply(suggestions);
    EXPECT_THAT(store.familyNames(), ElementsAre("Foo"));
    EXPECT_TRUE(store.db->objectForPrimaryKey<ManagedFamily>("Foo")->isCustom);
    EXPECT_THAT(testing::groupNames(store.repo.customFamilies({})), ElementsAre("Foo"));

    store.repo.revert(suggestions);
    EXPECT_THAT(store.familyNames(), UnorderedElementsAre("Foo", "Foo Bold", "Foo Italic"));
    for (const char* id : {"b", "i", "r"})
        EXPECT_EQ(store.familyOf(id), store.font(id)->familyName) << id;
    EXPECT_FALSE(store.db->objectForPrimaryKey<ManagedFamily>("Foo")->isCustom);

    // Grouping into a new name and reverting deletes the emptied family.
    store.repo.group({"b", "i"}, "  Foo Duo\t");
    EXPECT_EQ(store.familyOf("b"), "Foo Duo");
    FontGroup duo;
    duo.name = "Foo Duo";
    store.repo.revert({duo});
    EXPECT_THAT(store.familyNames(), UnorderedElementsAre("Foo", "Foo Bold", "Foo Italic"));
}

TEST(FamilyWrites, RevertingOneFontLeavesTheOthersGrouped)
{
    FamilyStore store;
    store.addAll({{"b", "Foo Bold", "/x/b.otf"}, {"i", "Foo Italic", "/x/i.otf"}});
    store.repo.group({"b", "i"}, "Foo Duo");
    store.repo.revertFont("b");
    EXPECT_EQ(store.familyOf("b"), "Foo Bold");
    EXPECT_EQ(store.familyOf("i"), "Foo Duo");
    store.repo.revertFont("i");
    // The emptied family is gone.
    EXPECT_THAT(store.familyNames(), UnorderedElementsAre("Foo Bold", "Foo Italic"));
    EXPECT_THROW(store.repo.revertFont("gone"), Error<FamilyError>);
    EXPECT_THAT(store.familyNames(), UnorderedElementsAre("Foo Bold", "Foo Italic"));
}

TEST(FamilyWrites, AnEmptyNameStoresNothing)
{
    FamilyStore store;
    store.addAll({{"a", "Sans", "/x/a.otf"}, {"b", "Serif", "/x/b.otf"}});
    auto code = [](auto&& call) -> std::optional<FamilyError> {
        try {
            call();
        } catch (const Error<FamilyError>& error) {
            return error.code;
        }
        return std::nullopt;
    };
    EXPECT_EQ(code([&] { store.repo.group({"a", "b"}, " \t "); }), FamilyError::emptyFamilyName);
    FontGroup::Font a;
    a.id = "a";
    FontGroup::Font b;
    b.id = "b";
    FontGroup named = FontGroup::suggested("Both", {a});
    FontGroup unnamed = FontGroup::suggested("", {b});
    EXPECT_EQ(code([&] { store.repo.apply({named, unnamed}); }), FamilyError::emptyFamilyName);
    EXPECT_THAT(store.familyNames(), ElementsAre("Sans", "Serif"));
    EXPECT_EQ(store.familyOf("a"), "Sans");
    // Line breaks are no spaces to trim.
    store.repo.group({"a"}, "Sans\n");
    EXPECT_EQ(store.familyOf("a"), "Sans\n");
}

TEST(FamilyWrites, SetThenResetPrimaryRestoresTheRanking)
{
    FamilyStore store;
    store.addAll({{"a", "Sans", "/x/a.otf", "", "Regular", 123.25}, {"b", "Sans", "/x/b.otf", "", "Bold", 456.5}});
    store.repo.setPrimary("b");
    EXPECT_LT(store.font("b")->neutral, 0);
    store.repo.setPrimary("a");
    EXPECT_EQ(store.font("b")->neutral, 456.5);
    EXPECT_LT(store.font("a")->neutral, 0);
    EXPECT_THAT(store.repo.exportExplicitPrimaryFonts(), ElementsAre(store.font("a")->descriptor()));
    store.repo.resetPrimary("Sans");
    EXPECT_EQ(store.font("a")->neutral, 123.25);
    EXPECT_TRUE(store.repo.exportExplicitPrimaryFonts().empty());
    // Gone fonts and families are left alone.
    store.repo.setPrimary("missing");
    store.repo.resetPrimary("Missing");
    EXPECT_EQ(store.font("a")->neutral, 123.25);
}

TEST(FamilyExports, CustomFamiliesWithTheirFonts)
{
    RelatedFamilies store;
    EXPECT_THAT(store.repo.exportCustomFamilies(),
                ElementsAre(FamilyDescriptor{"Mix", {store.font("s3")->descriptor(), store.font("r3")->descriptor()}}));

    FamilyEditorRepo unreachable([]() -> std::shared_ptr<Database> { throw std::runtime_error("no store"); });
    EXPECT_TRUE(unreachable.exportCustomFamilies().empty());
    EXPECT_TRUE(unreachable.exportExplicitPrimaryFonts().empty());
    EXPECT_THROW(unreachable.families({}, false), std::runtime_error);
}

} // namespace
} // namespace glyphora
