// The family editor's state over a scripted repository: ticking with shift
// ranges, the proposed names, confirmation of grouping into a partly ticked
// family, suggestions applied and reverted, and the loading and failure phases.

#include "families/FamilyEditorState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>

namespace glyphora {
namespace {

using ::testing::ElementsAre;
using Workflow = FamilyEditorState::Workflow;
using Phase = FamilyEditorState::Phase;
using Family = FamilyEditorState::NameSuggestions::Family;

FontGroup::Font stateFont(std::string id, std::optional<std::string> original = std::nullopt)
{
    FontGroup::Font font;
    font.id = std::move(id);
    font.originalFamily = std::move(original);
    return font;
}

FontGroup stateGroup(std::string name, std::vector<FontGroup::Font> fonts)
{
    FontGroup group;
    group.name = group.sortName = std::move(name);
    group.fonts = std::move(fonts);
    return group;
}

struct ScriptedRepo : FamilyEditorRepo {
    ScriptedRepo() : FamilyEditorRepo([]() -> std::shared_ptr<Database> { throw std::logic_error("no store"); }) {}
    std::vector<FontGroup> shown;
    bool failReads = false;
    bool failWrites = false;
    std::vector<std::string> calls;

    std::vector<FontGroup> read(std::string call)
    {
        calls.push_back(std::move(call));
        if (failReads)
            throw std::runtime_error("unreadable");
        return shown;
    }
    void write(std::string call)
    {
        calls.push_back(std::move(call));
        if (failWrites)
            throw std::runtime_error("unwritable");
    }
    std::vector<FontGroup> families(const std::vector<std::string>& ids, bool related) override
    {
        return read("families " + std::to_string(ids.size()) + (related ? " related" : ""));
    }
    std::vector<FontGroup> customFamilies(const std::vector<std::string>&) override { return read("custom"); }
    std::vector<FontGroup> suggestions(const std::vector<std::string>&, std::optional<FontGroup::Action> filter) override
    {
        return read(!filter                                 ? "suggestions"
                    : *filter == FontGroup::Action::merge ? "suggestions merge"
                                                            : "suggestions split");
    }
    void apply(const std::vector<FontGroup>& groups) override { write("apply " + std::to_string(groups.size())); }
    void group(const std::vector<std::string>& ids, const std::string& name) override
    {
        write("group " + std::to_string(ids.size()) + " " + name);
    }
    void revert(const std::vector<FontGroup>& groups) override { write("revert " + std::to_string(groups.size())); }
    void revertFont(const std::string& id) override { write("revert font " + id); }
    void setPrimary(const std::string& id) override { write("primary " + id); }
    void resetPrimary(const std::string& name) override { write("reset " + name); }
    // The stored families by name, with their fonts; none when the store fails.
    std::map<std::string, std::vector<std::string>> stored;
    bool failLookups = false;
    std::optional<std::vector<std::string>> familyFontIDs(const std::string& name) override
    {
        const auto found = stored.find(name);
        if (failLookups || found == stored.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<std::string> defaultPrimary;
    std::optional<std::string> defaultPrimaryFontID(const std::string& name) override
    {
        calls.push_back("default " + name);
        return defaultPrimary;
    }
};

// Reads wait in a queue until the test runs them; results come back at once.
struct EditorFixture {
    std::shared_ptr<ScriptedRepo> repo = std::make_shared<ScriptedRepo>();
    std::deque<std::function<void()>> pending;
    FamilyEditorState state{{repo, [this](std::function<void()> work) { pending.push_back(std::move(work)); },
                             [](std::function<void()> work) { work(); }}};

    void settle()
    {
        while (!pending.empty()) {
            auto work = std::move(pending.front());
            pending.pop_front();
            work();
        }
    }
};

TEST(FamilyEditorState, TargetsAreTickedAndNamedByTheirCommonBeginning)
{
    EditorFixture f;
    f.repo->shown = {stateGroup("Alpha Mono", {stateFont("m1"), stateFont("m2")}),
                     stateGroup("Alpha Slab", {stateFont("s1")})};
    f.state.edit({"m1", "s1"});
    EXPECT_EQ(f.state.phase(), Phase::loading);
    f.settle();
    EXPECT_EQ(f.state.phase(), Phase::loaded);
    EXPECT_THAT(f.repo->calls, ElementsAre("families 2 related"));
    EXPECT_THAT(f.state.checkedIDs(), ElementsAre("m1", "s1"));
    EXPECT_EQ(f.state.suggestedName(), "Alpha");
    const auto suggestions = f.state.nameSuggestions();
    EXPECT_EQ(suggestions.common, "Alpha");
    EXPECT_THAT(suggestions.families,
                ElementsAre(Family{"Alpha Mono", std::nullopt}, Family{"Alpha Slab", std::nullopt}));
    EXPECT_EQ(f.state.fontCount(), 3u);

    // From then on the editor is about the fonts listed, without looking
    // for related families again.
    f.state.reload();
    f.settle();
    EXPECT_THAT(f.repo->calls, ElementsAre("families 2 related", "families 3"));
}

// The proposed name is the beginning shared by every family listed, ticked
// or not; one family listed, or nothing ticked, proposes nothing.
TEST(FamilyEditorState, TheProposedNameIsSharedByEveryListedFamily)
{
    struct Case {
        const char* name;
        std::vector<FontGroup> groups;
        std::vector<std::string> ticked;
        std::string expected;
    };
    const Case cases[] = {
        {"one family", {stateGroup("Alpha Mono", {stateFont("m1"), stateFont("m2")})}, {"m1"}, ""},
        {"a related family without ticks",
         {stateGroup("Alpha Mono", {stateFont("m1")}), stateGroup("Alpha Slab", {stateFont("s1")})},
         {"m1"},
         "Alpha"},
        {"one listed family shares nothing",
         {stateGroup("Alpha Mono", {stateFont("m1")}), stateGroup("Alpha Slab", {stateFont("s1")}),
          stateGroup("Beta", {stateFont("b1")})},
         {"m1", "s1"},
         ""},
        {"nothing ticked",
         {stateGroup("Alpha Mono", {stateFont("m1")}), stateGroup("Alpha Slab", {stateFont("s1")})},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        f.repo->shown = c.groups;
        f.state.edit(c.ticked);
        f.settle();
        EXPECT_EQ(f.state.suggestedName(), c.expected);
    }
}

TEST(FamilyEditorState, NamesComeFromTheFamiliesTheFontsAreInNow)
{
    struct Case {
        const char* name;
        std::vector<FontGroup> groups;
        std::vector<std::string> ticked;
        std::string common;
        std::vector<Family> families;
    };
    FontGroup localized = stateGroup("Noto Sans JP", {stateFont("j1")});
    localized.localizedName = "Noto Sans \u65E5\u672C\u8A9E";
    const Case cases[] = {
        // The file says "Old Name"; the font sits in "Display" now.
        {"one family, moved there", {stateGroup("Display", {stateFont("d1", "Old Name")})}, {"d1"}, "",
         {{"Display", std::nullopt}}},
        {"two families without a shared beginning",
         {stateGroup("Serif", {stateFont("a")}), stateGroup("Mono", {stateFont("b")})},
         {"a", "b"},
         "",
         {{"Mono", std::nullopt}, {"Serif", std::nullopt}}},
        {"a family named like the shared beginning is not repeated",
         {stateGroup("Inter", {stateFont("a")}), stateGroup("Inter Display", {stateFont("b")})},
         {"a", "b"},
         "Inter",
         {{"Inter Display", std::nullopt}}},
        {"localized names ride along", {localized}, {"j1"}, "", {{"Noto Sans JP", "Noto Sans \u65E5\u672C\u8A9E"}}},
        {"nothing ticked", {stateGroup("Sans", {stateFont("s")})}, {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        f.repo->shown = c.groups;
        f.state.edit(c.ticked);
        f.settle();
        const auto suggestions = f.state.nameSuggestions();
        EXPECT_EQ(suggestions.common, c.common);
        EXPECT_EQ(suggestions.families, c.families);
        EXPECT_EQ(suggestions.empty(), c.common.empty() && c.families.empty());
    }
}

TEST(FamilyEditorState, NameSuggestionsStopAtTen)
{
    EditorFixture f;
    for (int i = 0; i < 14; ++i)
        f.repo->shown.push_back(stateGroup("Family " + std::to_string(100 + i), {stateFont("f" + std::to_string(i))}));
    f.state.edit({});
    f.settle();
    f.state.selectAll();
    const auto suggestions = f.state.nameSuggestions();
    EXPECT_EQ(suggestions.common, "Family");
    ASSERT_EQ(suggestions.families.size(), 10u);
    EXPECT_EQ(suggestions.families.front().name, "Family 100");
    EXPECT_EQ(suggestions.families.back().name, "Family 109");
    f.state.deselectAll();
    EXPECT_TRUE(f.state.nameSuggestions().empty());
    EXPECT_EQ(f.state.suggestedName(), "");
}

TEST(FamilyEditorState, ShiftClickTicksTheRangeAndDropsAStaleAnchor)
{
    EditorFixture f;
    f.repo->shown = {stateGroup("A", {stateFont("a1"), stateFont("a2"), stateFont("a3")}),
                     stateGroup("B", {stateFont("b1")})};
    f.state.edit({});
    f.settle();
    // Rows: G A, a1, a2, a3, G B, b1.
    f.state.click(1, false);
    f.state.click(5, true);
    EXPECT_THAT(f.state.checkedIDs(), ElementsAre("a1", "a2", "a3", "b1"));
    f.state.click(2, false);
    f.state.click(3, true);
    EXPECT_THAT(f.state.checkedIDs(), ElementsAre("a1", "b1"));
    // A group row ticks its fonts, or unticks them all when all were ticked.
    f.state.click(0, false);
    EXPECT_THAT(f.state.checkedIDs(), ElementsAre("a1", "a2", "a3", "b1"));
    f.state.click(0, false);
    EXPECT_THAT(f.state.checkedIDs(), ElementsAre("b1"));

    // A reload to fewer rows leaves the last click (row 0) behind ... then beyond.
    f.state.click(5, false);
    f.repo->shown = {stateGroup("C", {stateFont("c1"), stateFont("c2")})};
    f.state.reload();
    f.settle();
    f.state.click(2, true);
    EXPECT_THAT(f.state.checkedIDs(), ElementsAre("c2"));
}

TEST(FamilyEditorState, GroupingIntoAStoredFamilyWithUntickedFontsAsksFirst)
{
    EditorFixture f;
    f.repo->shown = {stateGroup("Sans", {stateFont("s1"), stateFont("s2")}), stateGroup("Serif", {stateFont("r1")})};
    // "Mono" is stored but not shown: none of its fonts is among the rows.
    f.repo->stored = {{"Sans", {"s1", "s2"}}, {"Serif", {"r1"}}, {"Mono", {"m1"}}, {"Empty", {}}};
    f.state.edit({"s1", "r1"});
    f.settle();
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Sans", "Sans"},           // partly ticked
        {"Serif", std::nullopt},    // every font ticked
        {"New", std::nullopt},      // no such family
        {"  Sans\t", "Sans"},       // typed with spaces around it
        {"Mono", "Mono"},           // none of its fonts ticked, nor shown
        {"Empty", std::nullopt},    // a family without fonts
        {" ", std::nullopt},        // no name
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(f.state.groupingNeedsConfirmation(typed), expected) << typed;
    f.repo->failLookups = true;
    EXPECT_EQ(f.state.groupingNeedsConfirmation("Mono"), std::nullopt);

    EXPECT_TRUE(f.state.group("Sans"));
    f.settle();
    // Grouping lists the same families again: the fonts that were listed.
    EXPECT_THAT(f.repo->calls, ElementsAre("families 2 related", "group 2 Sans", "families 3"));

    f.repo->failWrites = true;
    EXPECT_FALSE(f.state.group(" "));
}

TEST(FamilyEditorState, SuggestionsToggleAndApplyAllOnlyWhenWritten)
{
    EditorFixture f;
    for (const char* name : {"A", "B", "C", "D"})
        f.repo->shown.push_back(FontGroup::suggested(name, {stateFont(std::string(name) + "1")}));
    f.state.edit({});
    f.settle();
    f.state.setWorkflow(Workflow::suggested);
    f.settle();
    EXPECT_TRUE(f.state.allNeedsConfirmation());
    f.state.toggleSuggestion(1);
    EXPECT_TRUE(f.state.isApplied(1));
    f.state.toggleSuggestion(1);
    EXPECT_FALSE(f.state.isApplied(1));
    f.state.toggleSuggestion(2);

    f.repo->failWrites = true;
    f.state.applyAll();
    for (std::size_t g = 0; g < 4; ++g)
        EXPECT_EQ(f.state.isApplied(g), g == 2) << g;
    f.repo->failWrites = false;
    f.state.applyAll();
    for (std::size_t g = 0; g < 4; ++g)
        EXPECT_TRUE(f.state.isApplied(g)) << g;
    f.state.reload();
    f.settle();
    EXPECT_FALSE(f.state.isApplied(0));
    EXPECT_THAT(f.repo->calls, ElementsAre("families 0", "suggestions", "apply 1", "revert 1", "apply 1", "apply 3",
                                           "apply 3", "suggestions"));
    // No ticking outside the manual workflow.
    f.state.click(1, false);
    EXPECT_TRUE(f.state.checkedIDs().empty());
}

TEST(FamilyEditorState, FailedReadsAndStaleLoads)
{
    EditorFixture f;
    f.repo->shown = {stateGroup("Sans", {stateFont("s1")})};
    f.state.edit({});
    f.state.setWorkflow(Workflow::custom);
    f.settle();
    // The first load's rows came after the second was asked for: only the second counts.
    EXPECT_EQ(f.state.phase(), Phase::loaded);
    EXPECT_THAT(f.repo->calls, ElementsAre("families 0", "custom"));
    f.repo->failReads = true;
    f.state.reload();
    f.settle();
    EXPECT_EQ(f.state.phase(), Phase::failed);
    EXPECT_TRUE(f.state.rows().rows.empty());
}

TEST(FamilyEditorState, MainPreviewChangesMarkTheRowsWithoutReloading)
{
    EditorFixture f;
    f.repo->shown = {stateGroup("Mix", {stateFont("m1", "Sans"), stateFont("m2")}), stateGroup("Other", {stateFont("o1")})};
    f.repo->shown[0].fonts[1].isPrimary = true;
    f.repo->shown[1].fonts[0].isPrimary = true;
    f.state.setWorkflow(Workflow::custom);
    f.settle();
    int changes = 0;
    f.state.onChange = [&] { ++changes; };
    const auto marks = [&] {
        std::vector<bool> primary;
        for (const auto& group : f.state.rows().groups)
            for (const auto& font : group.fonts)
                primary.push_back(font.isPrimary);
        return primary;
    };

    f.state.setPrimary("m1");
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    f.repo->defaultPrimary = "m2";
    f.state.resetPrimary(0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true}));
    // Neither read the families again: no load was queued, nothing is loading.
    EXPECT_TRUE(f.pending.empty());
    EXPECT_EQ(f.state.phase(), Phase::loaded);
    EXPECT_EQ(changes, 2);

    // A failed write leaves the marks as they are.
    f.repo->failWrites = true;
    f.state.setPrimary("m1");
    f.state.resetPrimary(0);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true}));
    f.repo->failWrites = false;

    f.state.revertAll();
    f.settle();
    EXPECT_THAT(f.repo->calls, ElementsAre("custom", "primary m1", "reset Mix", "default Mix", "primary m1", "reset Mix",
                                           "revert 2", "custom"));
}

TEST(FamilyEditorState, RevertingOneFontReloadsWhetherOrNotTheWriteWorked)
{
    for (bool fail : {false, true}) {
        EditorFixture f;
        f.repo->shown = {stateGroup("Mix", {stateFont("x1", "Sans")})};
        f.state.edit({});
        f.settle();
        f.repo->failWrites = fail;
        f.state.revertFont("x1");
        f.repo->failWrites = false;
        f.settle();
        EXPECT_THAT(f.repo->calls, ElementsAre("families 0", "revert font x1", "families 0")) << fail;
        EXPECT_EQ(f.state.phase(), Phase::loaded) << fail;
    }
}

// Which part of the editor the message stands for, after each kind of load.
TEST(FamilyEditorState, TheMessageCoversTheEditorOnlyForANewUnfilteredWorkflow)
{
    struct Case {
        const char* what;
        std::function<void(FamilyEditorState&)> act;
        bool rows;
        bool fail;
        bool coversWhileLoading;
        bool coversAfter;
    };
    const std::vector<Case> cases = {
        {"opened, empty", [](auto& s) { s.edit({}); }, false, false, true, true},
        {"opened, filled", [](auto& s) { s.edit({}); }, true, false, true, false},
        {"suggestions, empty", [](auto& s) { s.setWorkflow(Workflow::suggested); }, false, false, true, true},
        {"reloaded, empty", [](auto& s) { s.reload(); }, false, false, false, false},
        {"failed", [](auto& s) { s.reload(); }, false, true, false, true},
        {"filtered, empty",
         [](auto& s) {
             s.setWorkflow(Workflow::suggested);
             s.setSuggestionFilter(FontGroup::Action::split);
         },
         false, false, false, false},
        // The filter chosen first stays when the suggestions open: the bar
        // that clears it must stay in sight when it finds nothing.
        {"filtered before the switch, empty",
         [](auto& s) {
             s.setSuggestionFilter(FontGroup::Action::merge);
             s.setWorkflow(Workflow::suggested);
         },
         false, false, true, false},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        if (c.rows)
            f.repo->shown = {stateGroup("Alpha", {stateFont("a1")})};
        f.state.edit({});
        f.settle();
        f.repo->failReads = c.fail;
        c.act(f.state);
        EXPECT_EQ(f.state.messageCoversEditor(), c.coversWhileLoading) << c.what;
        f.settle();
        EXPECT_EQ(f.state.messageCoversEditor(), c.coversAfter) << c.what;
    }
}

TEST(FamilyEditorState, TheSuggestionFilterAsksForOneKindAndStaysAcrossWorkflows)
{
    EditorFixture f;
    f.state.edit({});
    f.settle();
    // Outside the suggestions the filter waits for them.
    f.state.setSuggestionFilter(FontGroup::Action::merge);
    f.settle();
    f.state.setWorkflow(Workflow::suggested);
    f.settle();
    f.state.setSuggestionFilter(FontGroup::Action::split);
    f.settle();
    f.state.setSuggestionFilter(FontGroup::Action::split);
    f.settle();
    f.state.setSuggestionFilter(std::nullopt);
    f.settle();
    EXPECT_THAT(f.repo->calls,
                ElementsAre("families 0", "suggestions merge", "suggestions split", "suggestions"));
    EXPECT_EQ(f.state.suggestionFilter(), std::nullopt);
}

} // namespace
} // namespace glyphora
