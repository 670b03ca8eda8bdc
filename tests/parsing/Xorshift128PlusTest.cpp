// The seedable generator: its exact sequence, copies, wrapping, the state it
// never keeps (all zero), and its use as an injected source of randomness.

#include "parsing/Xorshift128Plus.h"

#include "parsing/GlyphMeasurer.h"
#include "platform/facilities/fonts/FontFace.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

using namespace glyphora;

namespace {

std::vector<std::uint64_t> draw(Xorshift128Plus generator, int count)
{
    std::vector<std::uint64_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(generator.next());
    return values;
}

TEST(Xorshift128Plus, StepsOfThePublishedGenerator)
{
    struct Step {
        std::uint64_t x, y, result;
    };
    struct Case {
        const char* what;
        std::uint64_t x, y;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"from 1, 2", 1, 2, {{2, 0x800023, 0x800025}, {0x800023, 0x1840060, 0x2040083}}},
        // Shifted-out bits are lost (logical shifts) and the sum wraps at 2^64.
        {"top bits set", 0x8000000000000000ULL, 0xFFFFFFFFFFFFFFFFULL,
         {{0xFFFFFFFFFFFFFFFFULL, 0x7800200000000000ULL, 0x78001FFFFFFFFFFFULL}}},
        // One word zero is a usable state.
        {"only X set", 1, 0, {{0, 0x800021, 0x800021}}},
    };
    for (const Case& c : cases) {
        Xorshift128Plus generator(c.x, c.y);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(generator.next(), c.steps[i].result) << c.what << " step " << i;
            EXPECT_EQ(generator.X, c.steps[i].x) << c.what << " step " << i;
            EXPECT_EQ(generator.Y, c.steps[i].y) << c.what << " step " << i;
        }
    }
}

TEST(Xorshift128Plus, ACopyRepeatsTheSequence)
{
    Xorshift128Plus generator(0x1234, 0x5678);
    generator.next();
    const Xorshift128Plus copy = generator;
    EXPECT_EQ(draw(copy, 50), draw(generator, 50));
    EXPECT_NE(draw(Xorshift128Plus(0x1234, 0x5679), 50), draw(Xorshift128Plus(0x1234, 0x5678), 50));
}

TEST(Xorshift128Plus, TheAllZeroStateIsNeverKept)
{
    // From X = Y = 0 the steps would give 0 forever.
    const Xorshift128Plus generator(0, 0);
    EXPECT_FALSE(generator.X == 0 && generator.Y == 0);
    EXPECT_EQ(generator, Xorshift128Plus(Xorshift128Plus::substituteX, Xorshift128Plus::substituteY));
    const std::vector<std::uint64_t> values = draw(generator, 20);
    EXPECT_NE(std::count(values.begin(), values.end(), 0u), 20);
    EXPECT_EQ(std::set<std::uint64_t>(values.begin(), values.end()).size(), values.size());
}

TEST(Xorshift128Plus, ServesAsTheRandomSourceOfTheGlyphSample)
{
    // The same seed draws the same glyphs; the function owns its own state.
    const auto sample = [](std::uint64_t seed) {
        return GlyphMeasurer::randomSample(20, 1, 10000, Xorshift128Plus(seed, 1));
    };
    EXPECT_EQ(sample(7), sample(7));
    EXPECT_NE(sample(7), sample(8));
    EXPECT_EQ(sample(7).size(), 20u);

    const FontFace font(glyphora::testing::fixture("system/DejaVuSans.ttf"));
    const GlyphMeasurer::RandomSource source = Xorshift128Plus(3, 4);
    EXPECT_EQ(GlyphMeasurer::sampleGlyphRects(font, 30, Xorshift128Plus(3, 4)),
              GlyphMeasurer::sampleGlyphRects(font, 30, source));

    // And as a standard generator of <random>.
    std::vector<int> order(10);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> again = order;
    std::shuffle(order.begin(), order.end(), Xorshift128Plus(5, 6));
    std::shuffle(again.begin(), again.end(), Xorshift128Plus(5, 6));
    EXPECT_EQ(order, again);
}

} // namespace
