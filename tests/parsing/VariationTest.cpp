// Variation axes and named instances: the axis record's fallbacks, the
// display names of axis tags, and what the reader finds in variable fixtures.

#include "parsing/FontVarAxis.h"
#include "parsing/FontVarInstance.h"
#include "parsing/VariationExtractor.h"

#include "foundation/TextHelpers.h"
#include "platform/facilities/fonts/FontFace.h"
#include "LocaleScope.h"
#include "TestEnvironment.h"
#include "TranslationMarkers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::fixture;
using glyphora::testing::LocaleScope;
using Record = FontVarAxis::Record;

namespace glyphora {
void PrintTo(const FontVarAxis& axis, std::ostream* out)
{
    *out << "{" << stringFromFourCharCode(static_cast<std::uint32_t>(axis.id)).value_or("?") << " '" << axis.name
         << "' " << axis.min << ".." << axis.defaultValue << ".." << axis.max << (axis.isHidden ? " hidden}" : "}");
}
void PrintTo(const FontVarInstance& instance, std::ostream* out)
{
    *out << "{'" << instance.name << "'";
    for (const auto& [id, value] : instance.values)
        *out << " " << stringFromFourCharCode(static_cast<std::uint32_t>(id)).value_or("?") << "=" << value;
    *out << "}";
}
} // namespace glyphora

namespace {

constexpr std::int64_t wght = fourCharCode("wght");
constexpr std::int64_t slnt = fourCharCode("slnt");
constexpr std::int64_t spac = fourCharCode("SPAC");

TEST(FontVarAxisRecord, FallbacksForWhatTheReaderLacks)
{
    struct Case {
        std::string what;
        Record record;
        std::optional<FontVarAxis> axis;
    };
    const std::vector<Case> cases = {
        {"complete", Record{wght, 100, 900, 400, "Weight", true}, FontVarAxis{wght, "Weight", 100, 900, 400, true}},
        {"no default: the minimum, even a negative one", Record{slnt, -12, 0, std::nullopt, "Slant", false},
         FontVarAxis{slnt, "Slant", -12, 0, -12, false}},
        {"no name, no hidden flag", Record{wght, 1, 2, 1.5, std::nullopt, std::nullopt},
         FontVarAxis{wght, "", 1, 2, 1.5, false}},
        {"no range checks", Record{wght, 900, 100, 1000, "", false}, FontVarAxis{wght, "", 900, 100, 1000, false}},
        {"no identifier", Record{std::nullopt, 100, 900, 400, "Weight", false}, std::nullopt},
        {"no minimum", Record{wght, std::nullopt, 900, 400, "Weight", false}, std::nullopt},
        {"no maximum", Record{wght, 100, std::nullopt, 400, "Weight", false}, std::nullopt},
        {"nothing at all", Record{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontVarAxis::make(c.record), c.axis) << c.what;
}

TEST(FontVarAxisNames, RegisteredAxesAreLocalisedOthersAreEnglish)
{
    const std::vector<std::pair<std::string, std::string>> registered = {
        {"variation.wght", "Weight"}, {"variation.wdth", "Width"}, {"variation.ital", "Italic"},
        {"variation.opsz", "Optical Size"}, {"variation.slnt", "Slant"}, {"variation.GRAD", "Grade"}};
    for (const auto& [key, english] : registered)
        EXPECT_EQ(FontVarAxis::localizedName(fourCharCode(key.substr(10))), english) << key;

    glyphora::testing::TranslationMarkers markers(registered);
    for (const auto& [key, english] : registered)
        EXPECT_EQ(FontVarAxis::localizedName(fourCharCode(key.substr(10))),
                  glyphora::testing::TranslationMarkers::marker(key));

    struct Case {
        std::int64_t id;
        std::optional<std::string> name;
    };
    const std::vector<Case> cases = {
        {fourCharCode("YTUC"), "Uppercase Height"},
        {fourCharCode("ARRR"), "AR Retinal Resolution"},
        {fourCharCode("YTRA"), "Counter Height"},
        {fourCharCode("XPN2"), "Horizontal Position of Paint 2"},
        {fourCharCode("WGHT"), std::nullopt},   // compared exactly
        {fourCharCode("grad"), std::nullopt},
        {fourCharCode("ABCD"), std::nullopt},
        {0x77676880, std::nullopt},              // a byte of 0x80
        {std::int64_t(1) << 32, std::nullopt},
        {(std::int64_t(1) << 32) | wght, std::nullopt},  // upper bits set
        {-1, std::nullopt},
        {-wght, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontVarAxis::localizedName(c.id), c.name) << std::hex << c.id;
    EXPECT_EQ((FontVarAxis{spac, "Spacing Axis", -1, 1, 0, true}.localizedName()), "Spacing");
}

TEST(VariationExtractorFixtures, AxesOfVariableAndStaticFaces)
{
    struct Case {
        std::string file;
        std::vector<FontVarAxis> axes;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestVariable.ttf", {FontVarAxis{wght, "Weight", 100, 900, 400, false}}},
        // The hidden axis has no name entry; its tag still names it for display.
        {"fonts/GlyphoraTestVariableHidden.ttf",
         {FontVarAxis{wght, "Weight", 100, 900, 700, false}, FontVarAxis{spac, "", -100, 100, 0, true}}},
        {"fonts/GlyphoraTest-Regular.ttf", {}},
        {"fonts/GlyphoraTestCFF-Regular.otf", {}},
        {"fontface/GlyphoraTest-Type1.pfa", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VariationExtractor::variationAxes(FontFace(fixture(c.file))), c.axes) << c.file;
}

TEST(VariationExtractorFixtures, NamedInstancesByAxisId)
{
    LocaleScope locale("en_US.UTF-8");
    struct Case {
        std::string file;
        std::vector<FontVarInstance> instances;
    };
    const std::vector<Case> cases = {
        {"fonts/GlyphoraTestVariable.ttf",
         {FontVarInstance{"Thin", {{wght, 100}}}, FontVarInstance{"Regular", {{wght, 400}}},
          FontVarInstance{"Black", {{wght, 900}}}}},
        // Negative positions come through as such; an instance without a
        // name entry takes the face's full name.
        {"fonts/GlyphoraTestVariableHidden.ttf",
         {FontVarInstance{"Thin Tight", {{wght, 100}, {spac, -100}}},
          FontVarInstance{"Glyphora Test Variable Hidden Bold", {{wght, 700}, {spac, 0}}},
          FontVarInstance{"Black Loose", {{wght, 900}, {spac, 50}}}}},
        // Only the instances the font names, none of them at the default.
        {"fonts/GlyphoraTestVariableNoInstances.ttf", {}},
        {"fonts/GlyphoraTestVariableTwoInstances.ttf",
         {FontVarInstance{"Light", {{wght, 300}}}, FontVarInstance{"Bold", {{wght, 700}}}}},
        {"system/DejaVuSans.ttf", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VariationExtractor::namedInstances(FontFace(fixture(c.file))), c.instances) << c.file;
}

} // namespace

namespace {

TEST(VariationExtractorFixtures, CurrentInstanceOfAFace)
{
    LocaleScope locale("en_US.UTF-8");
    struct Case {
        std::string file;
        FontVarInstance instance;
    };
    const std::vector<Case> cases = {
        // A face stands at the default of every axis, hidden ones included.
        {"fonts/GlyphoraTestVariable.ttf", FontVarInstance{"Regular", {{wght, 400}}}},
        {"fonts/GlyphoraTestVariableHidden.ttf", FontVarInstance{"Bold", {{wght, 700}, {spac, 0}}}},
        // A static face: its subfamily name and no values.
        {"fonts/GlyphoraTestFacts-BoldItalic.ttf", FontVarInstance{"BoldItalic", {}}},
        {"system/DejaVuSans.ttf", FontVarInstance{"Book", {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VariationExtractor::currentInstance(FontFace(fixture(c.file))), c.instance) << c.file;
    EXPECT_EQ(VariationExtractor::extract(FontFace(fixture("fonts/GlyphoraTestVariable.ttf"))),
              VariationExtractor::variationAxes(FontFace(fixture("fonts/GlyphoraTestVariable.ttf"))));
}

// Instance and style names are shown: in the user's language where the font
// has it, else in English, else the full name.
TEST(VariationExtractorFixtures, InstanceNamesInTheUsersLanguage)
{
    LocaleScope locale("de_DE.UTF-8");
    const FontFace face(fixture("fonts/GlyphoraTestVariableHidden.ttf"));
    const std::vector<FontVarInstance> instances = VariationExtractor::namedInstances(face);
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0].name, "D\u00FCnn Eng");
    EXPECT_EQ(instances[1].name, "Glyphora Test Variable Hidden Bold");
    EXPECT_EQ(instances[2].name, "Black Loose");
    EXPECT_EQ(VariationExtractor::currentInstance(face).name, "Fett");
}

} // namespace
