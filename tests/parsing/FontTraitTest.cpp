// The trait classes as filters over stored fonts, the weight scale in both
// directions, and the normalised traits of real faces.

#include "parsing/FontTrait.h"

#include "platform/facilities/fonts/FontFace.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::fixture;

namespace {

// A stored font with one numeric property.
StorePredicate::KeyPathResolver fontWith(const std::string& keyPath, double value)
{
    return [keyPath, value](const std::string& asked) {
        return asked == keyPath ? std::vector<PredicateScalar>{value} : std::vector<PredicateScalar>{};
    };
}

// The classes of `Trait` whose predicate selects a font with `value`.
template <typename Trait>
std::vector<typename Trait::Case> classesOf(const std::string& keyPath, double value)
{
    std::vector<typename Trait::Case> matching;
    for (auto c : Trait::allCases()) {
        const Trait trait(c);
        const FontPredicatable& filter = trait;
        if (filter.predicate().evaluate(fontWith(keyPath, value)))
            matching.push_back(c);
    }
    return matching;
}

TEST(FontTraitPredicates, EveryWeightFallsIntoExactlyOneClass)
{
    using W = FontTrait::Weight;
    const std::vector<std::pair<double, W::Case>> cases = {
        {-1.0, W::thin},    {-0.5, W::thin},    {-0.4999, W::light}, {-0.0001, W::light}, {0.0, W::regular},
        {0.0001, W::bold},  {0.4999, W::bold},  {0.5, W::black},     {1.0, W::black},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(classesOf<W>("weight", value), std::vector<W::Case>{expected}) << value;
}

TEST(FontTraitPredicates, WidthSlantAndXRatioClasses)
{
    using Wd = FontTrait::Width;
    using S = FontTrait::Slant;
    using X = FontTrait::XRatio;
    const std::vector<std::pair<double, Wd::Case>> widths = {
        {-0.25, Wd::narrow}, {0.0, Wd::normal}, {0.01, Wd::wide}};
    for (const auto& [value, expected] : widths)
        EXPECT_EQ(classesOf<Wd>("width", value), std::vector<Wd::Case>{expected}) << value;

    const std::vector<std::pair<double, S::Case>> slants = {{0.0, S::normal}, {-0.0001, S::oblique}, {0.07, S::oblique}};
    for (const auto& [value, expected] : slants)
        EXPECT_EQ(classesOf<S>("slant", value), std::vector<S::Case>{expected}) << value;

    // "Low ratio" selects the small ratios, as its button reads.
    const std::vector<std::pair<double, X::Case>> ratios = {
        {0.61, X::high}, {0.6, X::medium}, {0.42, X::medium}, {0.41, X::low}, {0.0, X::low}};
    for (const auto& [value, expected] : ratios)
        EXPECT_EQ(classesOf<X>("xRatio", value), std::vector<X::Case>{expected}) << value;
}

TEST(FontTraitPredicates, AskTheStoredProperty)
{
    // Filters that read the wrong property select nothing.
    EXPECT_FALSE(FontTrait::Weight(FontTrait::Weight::regular).predicate().evaluate(fontWith("width", 0.0)));
    EXPECT_FALSE(FontTrait::XRatio(FontTrait::XRatio::high).predicate().evaluate(fontWith("weight", 0.1)));
    EXPECT_EQ(FontTrait::Weight(FontTrait::Weight::regular).predicate(),
              StorePredicate::compare("weight", StorePredicate::Operator::equal, 0.0));
}

TEST(FontTraitStyle, RawValuesAreTheCaseNames)
{
    using S = FontTrait::Style;
    const std::vector<std::pair<S, std::string>> cases = {
        {S::serif, "serif"},           {S::sans, "sans"},           {S::script, "script"},
        {S::ornamental, "ornamental"}, {S::monospaced, "monospaced"}, {S::symbolic, "symbolic"},
    };
    ASSERT_EQ(S::allCases().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(S::allCases()[i], cases[i].first);
        EXPECT_EQ(cases[i].first.rawValue(), cases[i].second);
        EXPECT_EQ(S::fromRawValue(cases[i].second), cases[i].first);
    }
    EXPECT_EQ(S::fromRawValue("Serif"), std::nullopt);
    EXPECT_EQ(S::fromRawValue(""), std::nullopt);
    EXPECT_EQ(std::hash<S>()(S::sans), std::hash<S>()(*S::fromRawValue("sans")));
}

TEST(FontTraitWeight, CssWeightFollowsTheAnchors)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, double>> cases = {
        {0.0, 400},   {0.4, 700},      {-0.9, 1},      {-0.95, 1},    {1.2, 1000},  {1.0, 1000},
        {0.35, 650},  {0.30005, 600},  {-0.89, 3},     {-0.899, 0},   {-0.6, 100},  {-0.23, 300},
        {-0.8999, 1}, {0.29999, 600},  {0.1, 450},     {infinity, 1000}, {-infinity, 1}, {nan, 0},
    };
    for (const auto& [normalized, expected] : cases)
        EXPECT_EQ(FontTrait::cssWeight(normalized), expected) << normalized;
}

TEST(FontTraitWeight, NormalizedWeightInvertsTheAnchors)
{
    const std::vector<std::pair<double, double>> cases = {
        {100, -0.6}, {200, -0.4}, {300, -0.23}, {400, 0.0}, {500, 0.2}, {600, 0.3}, {700, 0.4},
        {800, 0.6},  {900, 0.8},  {1000, 1.0},  {0, -0.9},  {-5, -0.9}, {1200, 1.0}, {450, 0.1},
        {250, -0.315}, {50, -0.75},
    };
    for (const auto& [css, expected] : cases)
        EXPECT_NEAR(FontTrait::normalizedWeight(css), expected, 1e-12) << css;
    // Regular is exactly 0, which the "regular" filter tests with =.
    EXPECT_EQ(FontTrait::normalizedWeight(400), 0.0);
    EXPECT_FALSE(std::signbit(FontTrait::normalizedWeight(400)));
    EXPECT_EQ(FontTrait::normalizedWeight(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(FontTraitWeight, EveryWeightClassSurvivesTheRoundTrip)
{
    for (int weight = 1; weight <= 1000; ++weight)
        ASSERT_EQ(FontTrait::cssWeight(FontTrait::normalizedWeight(weight)), weight);
}

TEST(FontTraitWidthAndSlant, NormaliseTheTableValues)
{
    const std::vector<std::pair<int, double>> widths = {
        {1, -1.0}, {3, -0.5}, {5, 0.0}, {7, 0.5}, {9, 1.0}, {0, 0.0}, {10, 0.0}, {-3, 0.0}};
    for (const auto& [widthClass, expected] : widths)
        EXPECT_EQ(FontTrait::normalizedWidth(widthClass), expected) << widthClass;

    struct SlantCase {
        double angle;
        bool italic;
        double expected;
    };
    const std::vector<SlantCase> slants = {
        {0, false, 0.0},   {-12, false, 0.4}, {-12, true, 0.4},  {12, false, -0.4}, {0, true, 0.07},
        {-45, false, 1.0}, {90, true, -1.0},  {std::numeric_limits<double>::quiet_NaN(), false, 0.0},
    };
    for (const auto& c : slants)
        EXPECT_DOUBLE_EQ(FontTrait::normalizedSlant(c.angle, c.italic), c.expected) << c.angle << " " << c.italic;
    EXPECT_FALSE(std::signbit(FontTrait::normalizedSlant(-0.0, false)));
}

TEST(FontTraitFaces, TraitsOfRealFaces)
{
    struct Case {
        std::string file;
        int index;
        FontTrait::Traits traits;
    };
    const std::vector<Case> cases = {
        // Regular, upright and normal width: all exactly 0.
        {"fonts/GlyphoraTestCFF-Regular.otf", 0, {0, 0, 0}},
        {"fonts/GlyphoraTestVariable.ttf", 0, {0, 0, 0}},
        {"fontface/GlyphoraTest-Type1.pfa", 0, {0, 0, 0}},
        {"system/DejaVuSans.ttf", 0, {0, 0, 0}},
        {"fonts/GlyphoraTest-Regular.ttf", 0, {0.3, -0.5, 0}},
        {"fonts/GlyphoraTest.ttc", 1, {0.4, 0, 0}},
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", 0, {0.4, 0.5, 0.4}},
        {"fonts/GlyphoraTestFacts-LightItalic.ttf", 0, {-0.23, 0, 0.07}},
        {"fonts/GlyphoraTestFacts-Condensed.ttf", 0, {-0.315, -1, 0}},
        // Weight class 0 is no weight class: the bold flag decides.
        {"fonts/GlyphoraTestFacts-FlatMetrics.ttf", 0, {0.4, 0, 0}},
        // Weight class 0 in a variable face: the default of its weight axis.
        {"fonts/GlyphoraTestVariableHidden.ttf", 0, {0.4, 0, 0}},
        // A bitmap-only face: its own OS/2 table, which FreeType leaves unread.
        {"fonts/GlyphoraTestBitmap-LightCondensed.ttf", 0, {-0.23, -0.5, 0}},
    };
    for (const Case& c : cases) {
        const FontTrait::Traits traits = FontTrait::traits(FontFace(fixture(c.file), c.index));
        EXPECT_NEAR(traits.weight, c.traits.weight, 1e-12) << c.file;
        EXPECT_NEAR(traits.width, c.traits.width, 1e-12) << c.file;
        EXPECT_NEAR(traits.slant, c.traits.slant, 1e-12) << c.file;
        if (c.traits == FontTrait::Traits{}) {
            EXPECT_EQ(traits, FontTrait::Traits{}) << c.file << " must be exactly 0";
        }
    }
}

} // namespace
