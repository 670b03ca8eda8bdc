// Merge keys, the order in which a split proposes sources to leave, and the
// merges and splits proposed over small stores.

#include "FamilyStoreFixture.h"
#include "families/FamilySuggestions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace glyphora {
namespace {

using testing::FamilyStore;
using Action = FontGroup::Action;
using Names = std::vector<std::string>;
namespace FS = FamilySuggestions;

TEST(FamilyMergeKey, LeavesStyleWordsOut)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Foo Bar Bold", "Foo Bar"},
        {"Foo-Bar_Light", "Foo-Bar"},
        {"Foo Light Bar", "Foo Bar"},
        {"Foo_Light-Bar", "Foo_Bar"},
        {"Foo  Bold", "Foo"},
        {"Foo Semi Bold", "Foo Semi"},
        {"FOO BOLD", "FOO"},
        {"Foo BOLD Italic", "Foo"},
        {"Bold Italic", std::nullopt},
        {"Foo", std::nullopt},
        {"Foo Bar", std::nullopt},
        {"Foo Bolder", std::nullopt},
        {"", std::nullopt},
        {" - ", std::nullopt},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(FS::mergeKey(name), key) << name;
}

TEST(FamilySplitOrder, SpecialSourcesLeaveFirstThenSmallerAndShorter)
{
    const Tag remote = FS::remoteTag();
    const Tag adobe = FS::adobeTag();
    EXPECT_EQ(remote.id(), "//Google");
    EXPECT_EQ(adobe.id(), "//Adobe");
    auto faces = [](Tag source, int count) { return FS::SourceFaces{std::move(source), std::vector<ManagedFont>(count)}; };
    const Tag longName = Tag::fromDirectoryPath("/f/Longer");
    const Tag shortName = Tag::fromDirectoryPath("/f/Short");
    const Tag otherShort = Tag::fromDirectoryPath("/f/Shore");
    struct Case {
        FS::SourceFaces a, b;
        bool aFirst, bFirst;
        const char* what;
    };
    const Case cases[] = {
        {faces(Tag::system(), 9), faces(remote, 1), true, false, "system before remote"},
        {faces(remote, 9), faces(adobe, 1), true, false, "remote before adobe"},
        {faces(adobe, 9), faces(Tag::custom("VAR"), 1), true, false, "adobe before variable"},
        {faces(Tag::custom("VAR"), 9), faces(Tag::custom("Static"), 1), true, false, "variable before static"},
        {faces(Tag::system(), 2), faces(Tag::system(), 2), false, false, "equal"},
        {faces(longName, 1), faces(shortName, 2), true, false, "fewer faces"},
        {faces(longName, 2), faces(shortName, 2), false, true, "shorter name"},
        {faces(otherShort, 2), faces(shortName, 2), true, false, "smaller name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FS::splitOrder(c.a, c.b, remote, adobe), c.aFirst) << c.what;
        EXPECT_EQ(FS::splitOrder(c.b, c.a, remote, adobe), c.bFirst) << c.what << " (swapped)";
    }
}

// One proposal as the test reads it.
struct Proposal {
    std::string name;
    Action action;
    Names fonts;
    Names others;
    bool operator==(const Proposal&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Proposal& p)
    {
        out << p.name << (p.action == Action::merge ? " merge [" : " split [");
        for (const auto& id : p.fonts)
            out << id << " ";
        out << "] [";
        for (const auto& id : p.others)
            out << id << " ";
        return out << "]";
    }
};

std::vector<Proposal> proposals(const std::vector<FontGroup>& groups)
{
    std::vector<Proposal> made;
    for (const auto& group : groups) {
        EXPECT_TRUE(group.isCustom);
        EXPECT_EQ(group.sortName, group.name);
        made.push_back({group.name, *group.action, testing::fontIdsOf(group.fonts), testing::fontIdsOf(group.otherFonts)});
    }
    return made;
}

TEST(FamilySuggestions, MergesAndSplitsOverSmallLibraries)
{
    const std::string sys = FamilyStore::systemFolder();
    const std::string A = "/home/u/A/";
    const std::string B = "/home/u/B/";
    const std::string google = "/home/u/.local/share/remote/Google/";
    struct Case {
        const char* what;
        std::vector<FamilyStore::FontSpec> fonts;
        std::vector<Proposal> expected;
    };
    const std::vector<Case> cases = {
        {"one-style families in one folder merge",
         {{"b", "Foo Bold", A + "b.otf"}, {"i", "Foo Italic", A + "i.otf"}},
         {{"Foo", Action::merge, {"b", "i"}, {}}}},
        {"a single one-style family has no partner", {{"b", "Foo Bold", A + "b.otf"}}, {}},
        {"two folders, one file family each: nothing to merge",
         {{"b", "Foo Bold", A + "b.otf"}, {"i", "Foo Italic", B + "i.otf"}},
         {}},
        {"two folders, each with two file families: one merge per folder",
         {{"b", "Foo Bold", A + "b.otf"},
          {"i", "Foo Italic", A + "i.otf"},
          {"l", "Foo Light", B + "l.otf"},
          {"t", "Foo Thin", B + "t.otf"}},
         {{"Foo \u2219 A", Action::merge, {"b", "i"}, {}}, {"Foo \u2219 B", Action::merge, {"l", "t"}, {}}}},
        {"a family named like the key joins",
         {{"r", "Foo", A + "r.otf", "", "Regular", 10},
          {"r2", "Foo", A + "r2.otf", "", "Medium", 20},
          {"b", "Foo Bold", A + "b.otf"},
          {"l", "Foo Light", A + "l.otf"}},
         {{"Foo", Action::merge, {"r2", "r", "b", "l"}, {}}}},
        {"copies of one face are a candidate; two faces are not",
         {{"c1", "Bar Bold", A + "c1.otf", "", "Bold", 100, 400, false, false, "Bar-Bold"},
          {"c2", "Bar Bold", A + "c2.otf", "", "Bold", 100, 400, false, false, "Bar-Bold"},
          {"x", "Bar Light", A + "x.otf"},
          {"y1", "Baz Bold", A + "y1.otf"},
          {"y2", "Baz Bold", A + "y2.otf"},
          {"z", "Baz Light", A + "z.otf"}},
         {{"Bar", Action::merge, {"c1", "c2", "x"}, {}}}},
        {"files imported one by one give no source: all faces follow",
         {{"b", "Foo Bold", "/tmp/b.otf", "", "Regular", 100, 400, true},
          {"i", "Foo Italic", "/tmp/i.otf", "", "Regular", 100, 400, true}},
         {{"Foo", Action::merge, {"b", "i"}, {}}}},
        {"system faces are proposed to leave first",
         {{"s", "Sans", sys + "s.otf"}, {"u1", "Sans", A + "u1.otf"}, {"u2", "Sans", A + "u2.otf"}},
         {{"Sans \u2219 System", Action::split, {"s"}, {"u1", "u2"}}}},
        {"the remote catalogue leaves before a bigger ordinary folder, which stays",
         {{"g1", "Sans", google + "g1.ttf"},
          {"g2", "Sans", google + "g2.ttf"},
          {"g3", "Sans", google + "g3.ttf"},
          {"u1", "Sans", A + "u1.otf"},
          {"v1", "Sans", B + "v1.otf"},
          {"v2", "Sans", B + "v2.otf"}},
         {{"Sans \u2219 Google", Action::split, {"g1", "g2", "g3"}, {"u1", "v1", "v2"}},
          {"Sans \u2219 A", Action::split, {"u1"}, {"v1", "v2", "g1", "g2", "g3"}}}},
        {"variable and static cuts of one source split",
         {{"v", "Sans", A + "v.ttf", "", "Regular", 100, 400, false, true},
          {"s1", "Sans", A + "s1.otf"},
          {"s2", "Sans", A + "s2.otf"}},
         {{"Sans \u2219 VAR", Action::split, {"v"}, {"s1", "s2"}}}},
        {"a family with one source or one font gives no split",
         {{"a1", "Sans", A + "a1.otf"}, {"a2", "Sans", A + "a2.otf"}, {"o", "Mono", sys + "o.otf"}},
         {}},
        {"a placed family gets no split; splits come before merges",
         {{"b", "Foo Bold", A + "b.otf"},
          {"i", "Foo Italic", A + "i.otf"},
          {"s", "Sans", sys + "s.otf"},
          {"u", "Sans", A + "u.otf"}},
         {{"Sans \u2219 System", Action::split, {"s"}, {"u"}}, {"Foo", Action::merge, {"b", "i"}, {}}}},
        {"merge keys by code point, case kept apart",
         {{"a", "foo Bold", A + "a.otf"},
          {"b", "foo Light", A + "b.otf"},
          {"c", "Foo Bold", A + "c.otf"},
          {"d", "Foo Light", A + "d.otf"}},
         {{"Foo", Action::merge, {"c", "d"}, {}}, {"foo", Action::merge, {"a", "b"}, {}}}},
    };
    for (const auto& c : cases) {
        FamilyStore store;
        store.linkFolder(A);
        store.linkFolder(B);
        store.linkFolder(google, FS::remoteTag().id());
        store.addAll(c.fonts);
        EXPECT_EQ(proposals(store.repo.suggestions({}, std::nullopt)), c.expected) << c.what;
    }
}

TEST(FamilySuggestions, FiltersSelectionAndCustomFamilies)
{
    const std::string A = "/home/u/A/";
    FamilyStore store;
    store.linkFolder(A);
    store.addAll({{"b", "Foo Bold", A + "b.otf"},
                  {"i", "Foo Italic", A + "i.otf"},
                  {"s", "Foo Bold", FamilyStore::systemFolder() + "s.otf", "", "Regular", 100, 400, false, false,
                   "b-PS"},
                  {"x", "Bar Bold", A + "x.otf"},
                  {"y", "Bar Light", A + "y.otf"},
                  // An edited family named like a key joins that key's group.
                  {"m", "Bar", A + "m.otf", "Other"}});
    auto& repo = store.repo;
    EXPECT_THAT(testing::groupNames(repo.suggestions({}, Action::merge)), ::testing::ElementsAre("Bar", "Foo \u2219 A"));
    // Only splits asked for: a family that a merge takes up is split as well.
    EXPECT_THAT(testing::groupNames(repo.suggestions({}, Action::split)), ::testing::ElementsAre("Foo Bold \u2219 System"));
    // Without a filter the merged family is not split.
    EXPECT_THAT(testing::groupNames(repo.suggestions({}, std::nullopt)), ::testing::ElementsAre("Bar", "Foo \u2219 A"));
    // A selection keeps the groups of its families.
    EXPECT_THAT(testing::groupNames(repo.suggestions({"y"}, std::nullopt)), ::testing::ElementsAre("Bar"));
    auto bar = repo.suggestions({"x"}, Action::merge);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_THAT(bar.front().fontIDs(), ::testing::UnorderedElementsAre("x", "y", "m"));
    // Fonts only in edited families: nothing to propose.
    EXPECT_TRUE(repo.suggestions({"m"}, std::nullopt).empty());
    // Suggestions never write.
    EXPECT_EQ(store.familyOf("b"), "Foo Bold");
}

} // namespace
} // namespace glyphora
