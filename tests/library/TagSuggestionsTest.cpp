// Ranking tags for a typed tag word: the score of a word against a tag's id,
// and the list of tags offered for the word.

#include "library/TagSuggestions.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(MatchScore, WholeWordsThenCharacterWalk)
{
    struct Case {
        const char* candidate;
        const char* query;
        double score;
    };
    const Case cases[] = {
        {"Serif", "Serif", 1},
        {"Serif", "ser", 0.96},                        // whole word at the start, base 0.6
        {"glyphora/active", "act", 0.88},              // after "/", base 0.2
        {"Serif Display", "dis", 0.8 + 0.2 * 3 / 13.}, // after a space
        {"Serif", "rif", 0.64},                        // inside a word: walk within it
        {"Serif", "se", 0.595},                        // walk: 0.9 + 0.8 over 5 and 2
        {"Bold", "b", 0.5625},
        {"Bold", "a", 0},
        {"Serif", "xyz", 0},
        {"Serif", "SERIF", 1},                         // case only: whole word, base 1
        {"", "a", 0},
        {"Serif", "", 0},
        // Characters, not bytes: "é" is one character and folds to "e".
        {"Café Sans", "cafe", 0.9 + 0.1 * 4 / 9.},
        {"Ünïcode", "u", (0.9 / 7 + 0.9) / 2},         // folded, not exact: no bonus
        // The walk fails when a character comes only before the last match.
        {"Bold", "db", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(matchScore(c.candidate, c.query), c.score, 1e-9) << c.candidate << " / " << c.query;
}

TEST(SuggestedTags, DefaultsInversesAndRankedMatches)
{
    TagSuggestions suggestions;
    suggestions.allTags = {Tag::custom("Serif"), Tag::custom("Sans"), Tag::custom("Script"),
                           Tag::custom("Display Serif"), Tag::directory("//home/me/Fonts"), Tag::inverse(Tag::custom("Serif"))};
    const auto& defaults = TagSuggestions::defaultSuggestions();
    ASSERT_EQ(defaults, (std::vector<Tag>{Tag::user(), Tag::active(), Tag::inverse(Tag::active()),
                                          Tag::inverse(Tag::tagged())}));

    struct Case {
        const char* word;
        std::vector<Tag> tags;
    };
    const Case cases[] = {
        {"#", defaults},
        {" #:# ", defaults},
        {"#!", {Tag::inverse(Tag::user()), Tag::inverse(Tag::active())}},
        {"#ser", {Tag::custom("Serif"), Tag::custom("Display Serif"), Tag::inverse(Tag::custom("Serif"))}},
        {"#ser:", {Tag::custom("Serif"), Tag::custom("Display Serif"), Tag::inverse(Tag::custom("Serif"))}},
        // Shorter ids score higher for the same walk; a walk at a word's start beats one inside.
        {":s", {Tag::custom("Sans"), Tag::custom("Serif"), Tag::custom("Script"), Tag::custom("Display Serif"),
                Tag::directory("//home/me/Fonts"), Tag::inverse(Tag::custom("Serif"))}},
        // Inverses of the matches; tags that are inverse already are left out.
        {"#!ser", {Tag::inverse(Tag::custom("Serif")), Tag::inverse(Tag::custom("Display Serif"))}},
        {"#fonts", {Tag::directory("//home/me/Fonts")}},
        {"#zzz", {}},
        // Inverting an inverse list leaves nothing, however deep.
        {"#!!", {}},
        {"#!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!ser", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggestions.suggestedTags(c.word), c.tags) << c.word;
}

TEST(SuggestedTags, EqualScoresKeepTheProvidersOrder)
{
    TagSuggestions suggestions;
    suggestions.allTags = {Tag::custom("Book"), Tag::custom("Bold"), Tag::custom("Bolt")};
    EXPECT_EQ(suggestions.suggestedTags("#bo"), suggestions.allTags);
    suggestions.allTags = {Tag::custom("Bolt"), Tag::custom("Book"), Tag::custom("Bold")};
    EXPECT_EQ(suggestions.suggestedTags("#bo"), suggestions.allTags);
}
