// The search field's content as the font list's filters: text runs and tag
// tokens, the filter bar's filters after them, the debounced delivery on a
// clock the test moves, the width rule, suggestions for the tag word before
// the caret, the keyboard's commands, clearing, and tags dropped on the field.

#include "search/SearchModel.h"

#include "ManualTimedQueue.h"
#include "foundation/Preferences.h"
#include "library/NameFilter.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

struct SearchModelTest : ::testing::Test {
    std::shared_ptr<glyphora::testing::ManualTimedQueue> queue = std::make_shared<glyphora::testing::ManualTimedQueue>();
    std::shared_ptr<SearchModel> model = SearchModel::make(queue);
    std::vector<SearchModel::Filters> delivered;

    void SetUp() override
    {
        // The preferences file outlives each test: start from the defaults.
        Preferences::resetSharedForTesting();
        Preferences::shared().set(Preferences::StringArray{"name", "notes"}, Preferences::searchOptions());
        Preferences::shared().set(false, Preferences::hideMissingGlyphs());
        model->onChange = [this](const SearchModel::Filters& filters) { delivered.push_back(filters); };
    }
    void TearDown() override { Preferences::resetSharedForTesting(); }

    static StorePredicate nameFilter(const std::string& text, std::set<SearchOption> scopes = {SearchOption::name,
                                                                                                SearchOption::notes})
    {
        return NameFilter::make(text, scopes)->predicate();
    }
    static std::vector<StorePredicate> predicates(const SearchModel::Filters& filters)
    {
        std::vector<StorePredicate> out;
        for (const auto& filter : filters)
            out.push_back(filter->predicate());
        return out;
    }
};

using C = SearchComponent;

} // namespace

TEST_F(SearchModelTest, TextRunsAndTokensBecomeFiltersInOrder)
{
    const Tag serif = Tag::custom("Serif");
    struct Case {
        std::vector<SearchComponent> components;
        std::vector<StorePredicate> filters;
    };
    const Case cases[] = {
        {{}, {}},
        {{C::text("Garamond")}, {nameFilter("Garamond")}},
        // word, token, word
        {{C::text("Gara "), C::token(serif), C::text(" bold")},
         {nameFilter("Gara"), serif.predicate(), nameFilter("bold")}},
        // A half-typed tag word filters nothing; a ":" inside a word stays.
        {{C::text("Garamond #se")}, {nameFilter("Garamond")}},
        {{C::text("a:b :c")}, {nameFilter("a:b")}},
        {{C::text("#se")}, {}},
        // Runs of spaces collapse.
        {{C::text("  two   words ")}, {nameFilter("two words")}},
        // A lone quote gives no filter.
        {{C::text("\"")}, {}},
    };
    for (const auto& c : cases) {
        model->textDidChange(c.components);
        EXPECT_EQ(predicates(model->makeFilters()), c.filters);
    }
}

// What filters the list, told in words: each run of words quoted as it
// filters (half-typed tag words left out), each token by its tag, then the
// filter bar's filters.
TEST_F(SearchModelTest, TheSearchIsToldInWords)
{
    const LanguageLocalizer localizer("en");
    EXPECT_TRUE(model->describe(localizer).empty());
    model->textDidChange({C::text("  Gara   mond #se"), C::token(Tag::custom("Clients/Acme")), C::text(" bold")});
    EXPECT_EQ(model->describe(localizer), (std::vector<std::string>{"“Gara mond”", "#Clients/Acme", "“bold”"}));
    EXPECT_TRUE(model->describeFilterBar(localizer).empty());
    model->filterState().click(FilterState::Group::weight, 3);
    EXPECT_EQ(model->describe(localizer), (std::vector<std::string>{"“Gara mond”", "#Clients/Acme", "“bold”", "Bold"}));
    EXPECT_EQ(model->describeFilterBar(localizer), std::vector<std::string>{"Bold"});
}

TEST_F(SearchModelTest, ScopesComeFromThePreferencesAndNoneMeansName)
{
    auto& preferences = Preferences::shared();
    model->textDidChange({C::text("Ann")});
    preferences.set(Preferences::StringArray{"designer", "bogus", "designer"}, Preferences::searchOptions());
    EXPECT_EQ(predicates(model->makeFilters()), (std::vector{nameFilter("Ann", {SearchOption::designer})}));
    preferences.set(Preferences::StringArray{}, Preferences::searchOptions());
    EXPECT_EQ(predicates(model->makeFilters()), (std::vector{nameFilter("Ann", {SearchOption::name})}));
}

TEST_F(SearchModelTest, TextBeyondFourKibibytesIsIgnoredBeforeSplitting)
{
    const std::string head(SearchModel::maximumTextBytes - 1, 'a');
    // "é" straddles the limit: it is cut whole, and what follows never counts.
    model->textDidChange({C::text(head + "\xC3\xA9 tail"), C::text(" more")});
    EXPECT_EQ(predicates(model->makeFilters()), (std::vector{nameFilter(head)}));
}

TEST_F(SearchModelTest, TypingDeliversOnceAfterTheBurstAndActionsAtOnce)
{
    model->textDidChange({C::text("G")});
    queue->advance(0.1s);
    model->textDidChange({C::text("Ga")});
    queue->advance(0.19s);
    EXPECT_TRUE(delivered.empty());
    queue->advance(0.02s);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(predicates(delivered[0]), (std::vector{nameFilter("Ga")}));

    // A filter-bar action replaces a typing delivery still waiting, and runs on the next turn.
    model->textDidChange({C::text("Gar")});
    model->filterState().click(FilterState::Group::weight, 4);
    EXPECT_EQ(delivered.size(), 1u);
    queue->runDue();
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].size(), 2u); // the text's filter, then the bar's
    queue->advance(1s);
    EXPECT_EQ(delivered.size(), 2u);

    // The list delivered is the one of the moment of the change.
    model->textDidChange({C::text("X")});
    model->textDidChange({}); // cleared by typing: nothing but the bar's filter
    queue->advance(0.3s);
    EXPECT_EQ(delivered.back().size(), 1u);
}

TEST_F(SearchModelTest, WidthRule)
{
    struct Case {
        bool hasFilters;
        double contentWidth;
        bool isEditing;
        double width;
    };
    const Case cases[] = {
        {false, 0, false, 100}, {false, 0, true, 320},  {true, 100, false, 320},
        {true, 260, true, 320}, {true, 261, false, 640},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchModel::width(c.hasFilters, c.contentWidth, c.isEditing), c.width);
}

TEST_F(SearchModelTest, SuggestionsForTheTagWordBeforeTheCaret)
{
    model->tagProvider = [] { return std::vector<Tag>{Tag::custom("Serif"), Tag::custom("Sans")}; };
    model->suggestionsOpened();
    const auto& defaults = TagSuggestions::defaultSuggestions();

    auto none = model->suggestions(U"Garamond");
    EXPECT_EQ(none.tags, defaults);
    EXPECT_FALSE(none.firstSelected);
    auto hash = model->suggestions(U"Garamond #");
    EXPECT_EQ(hash.tags, defaults);
    EXPECT_TRUE(hash.firstSelected);
    EXPECT_EQ(model->suggestions(U"#!").tags, (std::vector<Tag>{Tag::inverse(Tag::user()), Tag::inverse(Tag::active())}));
    EXPECT_EQ(model->suggestions(U"x #ser").tags, (std::vector<Tag>{Tag::custom("Serif")}));
    EXPECT_EQ(SearchModel::tagWordStart(U"a #b :c"), 5u);
    EXPECT_EQ(SearchModel::tagWordStart(U"abc"), std::nullopt);

    // Tags are fetched when the window opens, not per keystroke.
    model->tagProvider = [] { return std::vector<Tag>{}; };
    EXPECT_EQ(model->suggestions(U"#ser").tags, (std::vector<Tag>{Tag::custom("Serif")}));
}

TEST_F(SearchModelTest, KeyboardCommandsAndCommittedTags)
{
    using Cmd = SearchModel::Command;
    using Act = SearchModel::Action;
    const std::pair<Cmd, Act> table[] = {
        {Cmd::moveUp, Act::selectionUp},          {Cmd::moveDown, Act::selectionDown},
        {Cmd::cancel, Act::clear},                {Cmd::tab, Act::commitKeepEditing},
        {Cmd::altTab, Act::commitInvertedKeepEditing}, {Cmd::newline, Act::commit},
        {Cmd::altNewline, Act::commitInverted},   {Cmd::other, Act::none},
    };
    for (const auto& [command, action] : table)
        EXPECT_EQ(SearchModel::action(command), action);

    const Tag serif = Tag::custom("Serif");
    EXPECT_EQ(SearchModel::committedTag(serif, false), serif);
    EXPECT_EQ(SearchModel::committedTag(serif, true), Tag::inverse(serif));
    EXPECT_EQ(SearchModel::committedTag(Tag::inverse(serif), true), serif);

    // Tab without a selection does nothing; Return delivers at once and ends editing.
    EXPECT_FALSE(model->commitWithoutSuggestion(true));
    queue->runDue();
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(model->commitWithoutSuggestion(false));
    queue->runDue();
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(SearchModelTest, ClearingDeliversOnlyWhenSomethingFiltered)
{
    // Text that filtered nothing: emptied without a delivery.
    model->textDidChange({C::text("#se")});
    queue->advance(1s);
    delivered.clear();
    model->clear();
    queue->advance(1s);
    EXPECT_TRUE(delivered.empty());
    EXPECT_TRUE(model->components().empty());

    // Filter-bar options are cleared and the empty list goes out at once;
    // hiding missing glyphs and the scopes stay.
    auto& preferences = Preferences::shared();
    model->filterState().toggleMissingGlyphs();
    model->filterState().click(FilterState::Group::slant, 1);
    queue->runDue();
    delivered.clear();
    model->clear();
    queue->runDue();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_TRUE(delivered[0].empty());
    EXPECT_TRUE(preferences.boolValue(Preferences::hideMissingGlyphs()));
    EXPECT_TRUE(model->isFiltering()); // the hidden glyphs still count
}

TEST_F(SearchModelTest, DroppedTagsAreBoundedKnownAndInvertedWithAlt)
{
    model->tagProvider = [] { return std::vector<Tag>{Tag::custom("Serif"), Tag::fromDirectoryPath("/home/me/Fonts")}; };
    EXPECT_EQ(model->droppedTags({"Serif", "Unknown", "//home/me/Fonts", "glyphora/active", "!Serif"}, false),
              (std::vector<Tag>{Tag::custom("Serif"), Tag::fromDirectoryPath("/home/me/Fonts"), Tag::active(),
                                Tag::inverse(Tag::custom("Serif"))}));
    EXPECT_EQ(model->droppedTags({"Serif", "!Serif"}, true),
              (std::vector<Tag>{Tag::inverse(Tag::custom("Serif")), Tag::custom("Serif")}));
    // Many inversions read in one pass; an empty name is no tag.
    EXPECT_EQ(model->droppedTags({std::string(1000, '!') + "Serif", ""}, false), (std::vector<Tag>{Tag::custom("Serif")}));

    // At most 1,000 names are read, each of at most 1 KiB.
    std::vector<std::string> many(1500, "Serif");
    EXPECT_EQ(model->droppedTags(many, false).size(), SearchModel::maximumDroppedTags);
    EXPECT_TRUE(model->droppedTags({std::string(1025, 'S')}, false).empty());
}
