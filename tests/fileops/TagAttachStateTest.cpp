#include "fileops/TagAttachState.h"

#include "library/TagSuggestions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace glyphora;

namespace {

Tag attachTag(const char* name) { return Tag::custom(name); }
Tag notTag(const char* name) { return Tag::inverse(Tag::custom(name)); }

std::vector<std::string> attachIds(const std::vector<Tag>& tags)
{
    std::vector<std::string> ids;
    for (const Tag& tag : tags)
        ids.push_back(tag.id());
    return ids;
}

// The user's tags in an order unlike the expected one, so that the scores decide.
TagAttachState attachFixture()
{
    TagAttachState state;
    state.availableTags = {attachTag("Observer"), attachTag("Display"), attachTag("Sans Serif"), attachTag("Old/Serif"),
                           attachTag("Serif"),    attachTag("Script"),  attachTag("Café"),       attachTag("a.b*")};
    state.originalTags = {attachTag("Serif"), attachTag("Display"), attachTag("Fonts 10"), attachTag("Fonts 2")};
    state.attachedTags = state.originalTags;
    return state;
}

} // namespace

TEST(TagAttachState, ScoresOrderTheMatches)
{
    // The scores themselves, as the list orders by them.
    struct Score {
        const char* id;
        const char* query;
        double expected;
    };
    const Score scores[] = {
        {"Serif", "ser", 0.96}, {"Old/Serif", "ser", 0.9}, {"Sans Serif", "ser", 0.86}, {"Observer", "ser", 0.55},
        {"Display", "ser", 0},  {"Serif", "sr", 0.385},     {"Sans Serif", "sr", 0.33},
    };
    for (const auto& s : scores) {
        SCOPED_TRACE(std::string(s.id) + " / " + s.query);
        EXPECT_NEAR(matchScore(s.id, s.query), s.expected, 1e-9);
    }

    const TagAttachState state = attachFixture();
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ser", {"Serif", "Old/Serif", "Sans Serif", "Observer"}},
        {"#ser#", {"Serif", "Old/Serif", "Sans Serif", "Observer"}},
        {" \t##ser# ", {"Serif", "Old/Serif", "Sans Serif", "Observer"}},
        {"SER", {"Serif", "Old/Serif", "Sans Serif", "Observer"}},
        // Serif 0.385, Script 0.367, Sans Serif 0.33, Old/Serif 0.306, Observer 0.125.
        {"sr", {"Serif", "Script", "Sans Serif", "Old/Serif", "Observer"}},
        // Case and accents are folded for the whole-word search.
        {"CAFE", {"Café"}},
        {"Café", {"Café"}},
        // Typed text is text: "*" and "." are no pattern.
        {"a.b*", {"a.b*"}},
        {".*", {"a.b*"}}, // its two characters, in order
        {"[a-z]", {}},
        {"xyz", {}},
        // A line break is no space: the query keeps it and matches nothing.
        {"ser\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(attachIds(state.matchingTags(c.text)), c.expected);
    }
}

TEST(TagAttachState, EmptyQueryAndInversesListTheAttachedTags)
{
    TagAttachState state = attachFixture();
    state.detach(attachTag("Display")); // its inverse is attached now, and never listed as itself
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Outlives the table: a temporary's c_str() would dangle there.
    const std::string manyBangs(5000, '!');
    const Case cases[] = {
        // By the file manager's order: "Fonts 2" before "Fonts 10".
        {"", {"Fonts 2", "Fonts 10", "Serif"}},
        {"   ", {"Fonts 2", "Fonts 10", "Serif"}},
        {"##", {"Fonts 2", "Fonts 10", "Serif"}},
        {"!", {"!Fonts 2", "!Fonts 10", "!Serif"}},
        {"#!", {"!Fonts 2", "!Fonts 10", "!Serif"}},
        {"!ser", {"!Serif", "!Old/Serif", "!Sans Serif", "!Observer"}},
        {"! ser", {"!Serif", "!Old/Serif", "!Sans Serif", "!Observer"}},
        {"!!ser", {}},
        {"!!x", {}},
        {"!!", {}},
        {manyBangs.c_str(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(attachIds(state.matchingTags(c.text)), c.expected);
    }
}

TEST(TagAttachState, InverseTagsOfTheOfferAreLeftOutAfterBang)
{
    TagAttachState state;
    state.availableTags = {notTag("Serif"), attachTag("Serif")};
    EXPECT_EQ(attachIds(state.matchingTags("ser")), (std::vector<std::string>{"Serif", "!Serif"}));
    EXPECT_EQ(attachIds(state.matchingTags("!ser")), (std::vector<std::string>{"!Serif"}));
}

TEST(TagAttachState, ChangesAreAttachedMinusOriginal)
{
    struct Step {
        bool attach;
        Tag tag;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        TagSet expected;
    };
    const Case cases[] = {
        {"nothing done", {}, {}},
        {"a new tag", {{true, attachTag("Sans")}}, {attachTag("Sans")}},
        {"a tag of the fonts detached: its inverse", {{false, attachTag("Serif")}}, {notTag("Serif")}},
        {"detached and attached again: no change", {{false, attachTag("Serif")}, {true, attachTag("Serif")}}, {}},
        {"attached again: no change", {{true, attachTag("Serif")}}, {}},
        {"a new tag attached then detached: its inverse",
         {{true, attachTag("Sans")}, {false, attachTag("Sans")}},
         {notTag("Sans")}},
        {"two new, one detached: three changes",
         {{true, attachTag("Sans")}, {true, attachTag("Mono")}, {false, attachTag("Display")}},
         {attachTag("Sans"), attachTag("Mono"), notTag("Display")}},
        {"an inverse attached puts out its plain tag", {{true, notTag("Serif")}}, {notTag("Serif")}},
        {"an inverse detached puts its plain tag back", {{true, notTag("Serif")}, {false, notTag("Serif")}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TagAttachState state;
        state.originalTags = {attachTag("Serif"), attachTag("Display")};
        state.attachedTags = state.originalTags;
        for (const auto& step : c.steps) {
            if (step.attach)
                state.attach(step.tag);
            else
                state.detach(step.tag);
            // Never a tag beside its own inverse.
            for (const Tag& tag : state.attachedTags)
                EXPECT_FALSE(tag.kind() != Tag::Kind::inverse && state.attachedTags.contains(Tag::inverse(tag)))
                    << tag.id();
        }
        EXPECT_EQ(state.changes(), c.expected);
    }
}

TEST(TagAttachState, InfoLines)
{
    using L = TagAttachInfoLine;
    struct Case {
        const char* name;
        const char* text;
        bool selection;
        std::size_t tokens;
        bool changed;
        bool multiple;
        std::vector<L> expected;
    };
    const Case cases[] = {
        {"text with results", "se", true, 3, true, false, {L::attach}},
        {"text with results, none selected", "se", false, 3, false, false, {L::attach}},
        {"text without results", "zz", false, 0, true, false, {L::emptyResults}},
        {"spaces are text", " ", false, 0, false, false, {L::emptyResults}},
        {"empty, a token selected", "", true, 2, false, false, {L::detach}},
        {"empty, a token selected, changes", "", true, 2, true, false, {L::detach, L::apply}},
        {"empty list after changes, one font", "", false, 0, true, false, {L::empty, L::apply}},
        {"empty list after changes, several fonts", "", false, 0, true, true, {L::emptyMulti, L::apply}},
        {"empty list, no changes", "", false, 0, false, true, {L::searchComment}},
        {"tokens, none selected", "", false, 2, false, false, {L::searchComment}},
        {"tokens, none selected, changes", "", false, 2, true, false, {L::searchComment, L::apply}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TagAttachState state;
        state.isTargetingMultiple = c.multiple;
        if (c.changed)
            state.attach(attachTag("New"));
        EXPECT_EQ(state.infoLines(c.text, c.selection, c.tokens), c.expected);
    }
}

TEST(TagAttachState, KeyActions)
{
    using K = TagAttachKey;
    using A = TagAttachKeyAction;
    struct Case {
        K key;
        bool empty;
        A expected;
    };
    const Case cases[] = {
        {K::up, false, A::moveUp},           {K::down, true, A::moveDown},
        {K::backspace, false, A::ignored},   {K::backspace, true, A::toggleSelected},
        {K::escape, false, A::cancel},       {K::escape, true, A::cancel},
        {K::tab, false, A::toggleSelected},  {K::tab, true, A::toggleSelected},
        {K::enter, false, A::confirm},       {K::enter, true, A::confirm},
        {K::other, true, A::ignored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key) * 2 + c.empty);
        EXPECT_EQ(tagAttachKeyAction(c.key, c.empty), c.expected);
    }
}

TEST(TagAttachState, PreparedIdsReadAsTheScoreReadsText)
{
    struct Case {
        const char* text;
        std::vector<std::string> folded;
    };
    const Case cases[] = {
        {"Ab/c D", {"a", "b", "/", "c", " ", "d"}},
        {"a\r\nb", {"a", "\r\n", "b"}}, // a carriage return joins its line feed
        {"Café", {"c", "a", "f", "e"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const MatchText text(c.text);
        std::vector<std::string> folded;
        for (std::size_t i = 0; i < text.size(); ++i)
            folded.emplace_back(text.folded(i));
        EXPECT_EQ(folded, c.folded);
    }

    // The ids are prepared again when the offered tags change.
    TagAttachState state;
    state.availableTags = {attachTag("Serif")};
    EXPECT_EQ(attachIds(state.matchingTags("ser")), (std::vector<std::string>{"Serif"}));
    state.availableTags = {attachTag("Sans"), attachTag("Series")};
    EXPECT_EQ(attachIds(state.matchingTags("ser")), (std::vector<std::string>{"Series"}));
    // Prepared off the main thread for the tags of the moment, and made
    // again on the keystroke for tags changed meanwhile.
    state.prepareForTyping();
    EXPECT_EQ(attachIds(state.matchingTags("ser")), (std::vector<std::string>{"Series"}));
    state.prepareForTyping();
    state.availableTags = {attachTag("Serif"), attachTag("Sans")};
    EXPECT_EQ(attachIds(state.matchingTags("ser")), (std::vector<std::string>{"Serif"}));
    // A copy of a state being prepared scores as the state does.
    state.prepareForTyping();
    const TagAttachState copy = state;
    EXPECT_EQ(attachIds(copy.matchingTags("sa")), attachIds(state.matchingTags("sa")));
}
