// The sort key of a face within its family.

#include "parsing/NeutralValue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace glyphora;
using Facts = NeutralValue::FormatFacts;

namespace {

// A static, non-colour OpenType face with TrueType outlines.
Facts openTypeTT(int features)
{
    Facts facts;
    facts.hasOpenTypeFeatures = true;
    facts.featureCount = features;
    return facts;
}

TEST(NeutralValueScore, AddsAPenaltyForEachMissingCapability)
{
    Facts cff = openTypeTT(20);
    cff.isCFF = true;
    Facts variable = openTypeTT(20);
    variable.isVariable = true;
    Facts woff2 = openTypeTT(20);
    woff2.isWoff2 = true;
    Facts type1;
    type1.hasTables = false;
    type1.isWoff = true;  // nothing is added to a face without tables
    Facts bare;           // no OpenType features, no features at all

    const std::vector<std::pair<Facts, int>> cases = {
        {openTypeTT(20), 243}, {cff, 225},        {variable, 93},  {woff2, 643},
        {type1, 999},          {openTypeTT(0), 260}, {openTypeTT(17), 243}, {openTypeTT(16), 244},
        {bare, 296},
    };
    for (const auto& [facts, score] : cases)
        EXPECT_EQ(NeutralValue::formatScore(facts), score);
}

TEST(NeutralValueKey, WeightThenSlantThenWidthThenFormat)
{
    struct Case {
        double weight, slant, width;
        int score;
        double neutral;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {0, 0, 0, 243, 243},
        {0.4, 0, 0, 243, 400'000'243},
        {-0.4, 0, 0, 243, 400'000'243},
        {0.025, 0, 0, 243, 30'000'243},  // 2.5 rounds away from zero
        {0.005, 0, 0, 243, 10'000'243},
        {0, 0.4, 0, 0, 4'000'000},
        {0, 0, -0.5, 0, 50'000},
        {1.5, -2, 3, 999, 1'010'100'999},  // beyond ±1 counts as 1
        {nan, 0, 0, 243, 243},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeutralValue::value(c.weight, c.slant, c.width, c.score), c.neutral)
            << c.weight << " " << c.slant << " " << c.width;
    // The largest value stays below the mark that sets a family's primary face apart.
    EXPECT_LT(NeutralValue::value(1, 1, 1, 999), 2'000'000'000.0);
}

// A face of bitmap strikes alone cannot draw at most sizes: of two faces
// of one style and format score it comes second, and the format score
// still reads from the value's whole part.
TEST(NeutralValueKey, AFaceOfBitmapsAloneComesAfterOneThatCanDraw)
{
    Facts outlines;
    outlines.isTrueType = true;
    Facts strikes;
    strikes.isBitmap = true;
    Facts strikesAndOutlines = outlines;
    strikesAndOutlines.isBitmap = true;
    Facts colourStrikes = strikes;
    colourStrikes.isColor = true;
    Facts type1;
    type1.hasTables = false;
    type1.isBitmap = true;
    const std::vector<std::pair<Facts, bool>> cases = {
        {outlines, false}, {strikes, true}, {strikesAndOutlines, false}, {colourStrikes, false}, {type1, false},
    };
    for (const auto& [facts, bitmapOnly] : cases) {
        EXPECT_EQ(facts.isBitmapOnly(), bitmapOnly);
        const double value = NeutralValue::value(0.4, 0, 0, facts);
        EXPECT_EQ(value, 400'000'000.0 + NeutralValue::formatScore(facts) + (bitmapOnly ? 0.5 : 0));
        EXPECT_EQ(static_cast<long long>(value) % 1000, NeutralValue::formatScore(facts));
    }
    EXPECT_EQ(NeutralValue::formatScore(strikes), NeutralValue::formatScore(outlines));
    EXPECT_LT(NeutralValue::value(0, 0, 0, outlines), NeutralValue::value(0, 0, 0, strikes));
    // A lighter face of strikes still comes after the regular one with them.
    EXPECT_LT(NeutralValue::value(0, 0, 0, strikes), NeutralValue::value(0.3, 0, 0, strikes));
    EXPECT_LT(NeutralValue::value(1, 1, 1, 999, true), 2'000'000'000.0);
}

} // namespace
