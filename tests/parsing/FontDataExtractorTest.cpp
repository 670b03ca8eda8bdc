// One face read into everything the library stores about it: names, traits,
// figure facts, feature keys, axes, languages and both digests, the digests
// against values computed here from the file's bytes.

#include "parsing/FontDataExtractor.h"
#include "DigestExpectations.h"

#include "parsing/FeatureExtractor.h"
#include "parsing/VariationExtractor.h"
#include "platform/facilities/fonts/FontFace.h"

#include "LocaleScope.h"
#include "LogLines.h"
#include "SfntFixtureTables.h"
#include "TestEnvironment.h"


#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;
using namespace glyphora;
using glyphora::testing::fixture;
using glyphora::testing::LocaleScope;
using glyphora::testing::logged;
using glyphora::testing::makeTempDir;
using glyphora::testing::readFile;
using glyphora::testing::sfntFixtureTable;
using glyphora::testing::writeFile;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

using glyphora::testing::littleEndian64;
using glyphora::testing::sha256Prefix;

using FigureSpacing = FontFeature::FigureSpacing;
using FigureStyle = FontFeature::FigureStyle;

fs::path font(const std::string& name) { return fixture("fonts/" + name); }

FontDataExtractor extractor(const fs::path& path, int index = 0)
{
    return FontDataExtractor(std::make_shared<const FontFace>(path, index));
}

// state * 33 + code point, wrapping modulo 2^64.
std::int64_t djb2(std::u32string_view scalars)
{
    std::uint64_t state = 5381;
    for (char32_t scalar : scalars)
        state = state * 33 + scalar;
    return static_cast<std::int64_t>(state);
}

std::string headBytes(const std::string& fixtureFile, std::uint32_t faceIndex = 0)
{
    const auto head = sfntFixtureTable(fixtureFile, "head", faceIndex);
    return head ? std::string(head->begin(), head->end()) : std::string();
}

// ---- names -------------------------------------------------------------------------

struct NamesCase {
    const char* name;
    fs::path file;
    int index;
    std::string postScriptName;
    std::string displayName;
    std::string familyName;
    std::optional<std::string> subFamilyName;
    std::optional<std::string> version;
    std::optional<std::string> designer;
    std::optional<std::string> manufacturer;
};

class ExtractorNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ExtractorNames, FromTheEnglishRecords)
{
    LocaleScope locale("en_US.UTF-8");
    const NamesCase& c = GetParam();
    const FontDataExtractor face = extractor(c.file, c.index);
    EXPECT_EQ(face.postScriptName(), c.postScriptName);
    EXPECT_EQ(face.displayName(), c.displayName);
    EXPECT_EQ(face.familyName(), c.familyName);
    EXPECT_EQ(face.subFamilyName(), c.subFamilyName);
    EXPECT_EQ(face.version(), c.version);
    EXPECT_EQ(face.designer(), c.designer);
    EXPECT_EQ(face.manufacturer(), c.manufacturer);
    // In English nothing differs from the plain names.
    EXPECT_EQ(face.localizedDisplayName(), std::nullopt);
    EXPECT_EQ(face.localizedFamilyName(), std::nullopt);
    EXPECT_EQ(face.localizedSubFamilyName(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExtractorNames,
    ::testing::Values(
        NamesCase {"truetype", font("GlyphoraTest-Regular.ttf"), 0, "GlyphoraTestCafe-Regular",
                   "Glyphora Test Caf\xC3\xA9 Regular", "Glyphora Test Caf\xC3\xA9", "Regular", "Version 1.000",
                   "Glyphora Fixtures", "Glyphora"},
        NamesCase {"collectionFace", font("GlyphoraTest.ttc"), 1, "GlyphoraTestCafe-Bold",
                   "Glyphora Test Caf\xC3\xA9 Bold", "Glyphora Test Caf\xC3\xA9", "Bold", "Version 1.000",
                   "Glyphora Fixtures", "Glyphora"},
        // No full name entry: the PostScript name stands in.
        NamesCase {"cff", font("GlyphoraTestCFF-Regular.otf"), 0, "GlyphoraTestCFF-Regular",
                   "GlyphoraTestCFF-Regular", "Glyphora Test CFF", "Regular", "Version 1.000", {}, {}},
        // The typographic family and subfamily come before the plain ones.
        NamesCase {"typographic", font("GlyphoraTestColorFeatures-Regular.ttf"), 0, "GlyphoraTestColor-Regular",
                   "Glyphora Test Color Regular", "Glyphora Test", "Color", "Version 2.000", {}, {}},
        NamesCase {"dejaVu", fixture("system/DejaVuSans.ttf"), 0, "DejaVuSans", "DejaVu Sans", "DejaVu Sans",
                   "Book", "Version 2.37", {}, "DejaVu fonts team"},
        // No full name entry either.
        NamesCase {"variable", font("GlyphoraTestVariable.ttf"), 0, "GlyphoraTestVariable-Regular",
                   "GlyphoraTestVariable-Regular", "Glyphora Test Variable", "Regular", "Version 1.000", {}, {}},
        NamesCase {"aat", font("GlyphoraTestAAT-Regular.ttf"), 0, "GlyphoraTestAAT-Regular",
                   "Glyphora Test AAT Regular", "Glyphora Test AAT", "Regular", "Version 1.000", "Glyphora Fixtures",
                   "Glyphora"},
        // Records that disagree: Windows English, else Mac English, else the
        // first record that can be read.
        NamesCase {"recordChoice", font("GlyphoraTestNames-Regular.ttf"), 0, "GlyphoraTestNames-Regular",
                   "Glyphora Test Names Regular", "Glyphora Test Names", "Regular", "Version 1.000",
                   "Glyphora Fixtures (Mac) \xC3\xAB", "Glyphora (de)"},
        // Type 1 names come from the font dictionary.
        NamesCase {"type1", fixture("fontface/GlyphoraTest-Type1.pfb"), 0, "GlyphoraTest-Type1",
                   "Glyphora Test Type1", "Glyphora Test Type1", "Regular", "001.000", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractorNames, OptionalStringsAreAbsentNotEmpty)
{
    LocaleScope locale("en_US.UTF-8");
    const FontDataExtractor face = extractor(font("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(face.license(), "CC0 1.0 Universal, public domain dedication");
    for (const std::optional<std::string>* text :
         {&face.copyright(), &face.description(), &face.designerURL(), &face.vendorURL(), &face.licenseURL()})
        EXPECT_EQ(*text, std::nullopt);
}

TEST(ExtractorNames, LocalisedNamesFollowTheUsersLanguage)
{
    // The Turkish full name differs from the English one after "Café ".
    {
        LocaleScope locale("tr_TR.UTF-8");
        const FontDataExtractor face = extractor(font("GlyphoraTest-Regular.ttf"));
        EXPECT_EQ(face.localizedDisplayName(), "Glyphora Test Caf\xC3\xA9 \xC4\xB0talik");
        EXPECT_EQ(face.localizedFamilyName(), std::nullopt);  // no Turkish family name: the English one
    }
    // LANGUAGE lists Turkish first.
    {
        LocaleScope locale("de_DE.UTF-8", "tr:de");
        EXPECT_EQ(extractor(font("GlyphoraTest-Regular.ttf")).localizedDisplayName(),
                  "Glyphora Test Caf\xC3\xA9 \xC4\xB0talik");
    }
    // In the C locale LANGUAGE is ignored, as by gettext.
    {
        LocaleScope locale("C", "tr");
        EXPECT_EQ(extractor(font("GlyphoraTest-Regular.ttf")).localizedDisplayName(), std::nullopt);
    }
}

TEST(ExtractorNames, BlankFullNameFallsBackToThePostScriptName)
{
    // DejaVu's full name is kept as it is; a name of spaces only counts as none.
    const fs::path copy = makeTempDir("blank") / "Blank.ttf";
    std::string bytes = readFile(font("GlyphoraTestAAT-Regular.ttf"));
    const std::string full = "Glyphora Test AAT Regular";
    std::string utf16;
    for (char c : full)
        utf16 += std::string("\0", 1) + c;
    const std::size_t at = bytes.find(utf16);
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = 0; i < utf16.size(); i += 2)
        bytes[at + i + 1] = ' ';
    writeFile(copy, bytes);
    LocaleScope locale("en_US.UTF-8");
    const FontDataExtractor face = extractor(copy);
    EXPECT_EQ(face.displayName(), "GlyphoraTestAAT-Regular");
    EXPECT_EQ(face.familyName(), "Glyphora Test AAT");
}

// ---- traits, figures, format ------------------------------------------------------------

struct FactsCase {
    const char* name;
    fs::path file;
    double weight;
    double width;
    double slant;
    std::optional<FontInfo::FigureInfo> figures;
    int formatRank;
};

class ExtractorFacts : public ::testing::TestWithParam<FactsCase> {};

TEST_P(ExtractorFacts, TraitsFiguresAndTheNeutralValue)
{
    const FactsCase& c = GetParam();
    const FontDataExtractor face = extractor(c.file);
    EXPECT_DOUBLE_EQ(face.weight(), c.weight);
    EXPECT_DOUBLE_EQ(face.width(), c.width);
    EXPECT_DOUBLE_EQ(face.slant(), c.slant);
    EXPECT_EQ(face.info().figures, c.figures);
    EXPECT_EQ(face.info().formatRank(), c.formatRank);
    auto part = [](double trait) { return std::round(std::min(std::abs(trait), 1.0) * 100); };
    EXPECT_DOUBLE_EQ(face.neutral(),
                     part(c.weight) * 1e7 + part(c.slant) * 1e5 + part(c.width) * 1e3 + c.formatRank);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExtractorFacts,
    ::testing::Values(
        // Weight 700, width 7, italic angle -12; no table family: 150 + 75 + 36 + 18 + 17.
        FactsCase {"boldItalic", font("GlyphoraTestFacts-BoldItalic.ttf"), 0.4, 0.5, 0.4,
                   FontInfo::FigureInfo {FigureSpacing::proportionalFigures, FigureStyle::traditionalFigures}, 296},
        // Italic without an angle leans by the smallest step.
        FactsCase {"lightItalic", font("GlyphoraTestFacts-LightItalic.ttf"), -0.23, 0, 0.07,
                   FontInfo::FigureInfo {FigureSpacing::monospacedFigures, FigureStyle::liningFigures}, 296},
        // OpenType tables and three keys: 150 + 75 + 18 + 14; no digits.
        FactsCase {"truetype", font("GlyphoraTest-Regular.ttf"), 0.3, -0.5, 0, std::nullopt, 257},
        // WOFF2 adds 400.
        FactsCase {"woff2", font("GlyphoraTest-Regular.woff2"), 0.3, -0.5, 0, std::nullopt, 657},
        // Variable, one key: 75 + 18 + 16 ... without GSUB: 36 more.
        FactsCase {"variable", font("GlyphoraTestVariable.ttf"), 0, 0, 0, std::nullopt, 75 + 36 + 18 + 17},
        // The weight of a face whose weight class is 0 is the default of its
        // weight axis (700). Variable, no table family: 75 + 36 + 18 + 17.
        FactsCase {"variableWeightAxis", font("GlyphoraTestVariableHidden.ttf"), 0.4, 0, 0, std::nullopt, 146},
        // CFF outlines and one key: 150 + 75 + 16.
        FactsCase {"cff", font("GlyphoraTestCFF-Regular.otf"), 0, 0, 0, std::nullopt, 241},
        // Colour with three keys: 150 + 18 + 14.
        FactsCase {"color", font("GlyphoraTestColorFeatures-Regular.ttf"), 0, 0, 0, std::nullopt, 182},
        // Apple tables only, six keys: 150 + 75 + 36 + 18 + 11.
        FactsCase {"aat", font("GlyphoraTestAAT-Regular.ttf"), 0, 0, 0, std::nullopt, 290},
        // Book is exactly regular. Five keys (aalt, dlig, hlig, liga, salt):
        // 150 + 75 + 18 + 12.
        FactsCase {"dejaVu", fixture("system/DejaVuSans.ttf"), 0, 0, 0,
                   FontInfo::FigureInfo {FigureSpacing::monospacedFigures, FigureStyle::liningFigures}, 255},
        // No tables at all.
        FactsCase {"type1", fixture("fontface/GlyphoraTest-Type1.pfb"), 0, 0, 0, std::nullopt, 999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractorFacts, FormatAndFeatureKeys)
{
    const FontDataExtractor truetype = extractor(font("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(truetype.info().ext, FontExtension::ttf);
    EXPECT_EQ(truetype.info().formatDescription(), "OpenType (TT)");
    ASSERT_TRUE(truetype.info().features.has_value());
    EXPECT_EQ(*truetype.info().features,
              (FeatureExtractor::Features {FontFeature::ligature(FontFeature::Ligature::commonLigatures),
                                           FontFeature::alternate(FontFeature::Alternate::stylisticAlternates),
                                           FontFeature::alternate(FontFeature::Alternate::contextualAlternates)}));

    const FontDataExtractor color = extractor(font("GlyphoraTestColorFeatures-Regular.ttf"));
    EXPECT_TRUE(color.format().display.contains(FontFormat::Display::color));

    // Faces without a table family have no feature keys at all, not an empty set.
    EXPECT_EQ(extractor(font("GlyphoraTestFacts-Condensed.ttf")).info().features, std::nullopt);
    const FontDataExtractor type1 = extractor(fixture("fontface/GlyphoraTest-Type1.pfb"));
    EXPECT_FALSE(type1.format().hasTables);
    EXPECT_EQ(type1.info().features, std::nullopt);
    EXPECT_EQ(type1.info().formatDescription(), "PostScript Type 1");
}

struct FeatureKeysCase {
    const char* name;
    fs::path file;
    std::optional<std::set<std::string>> keys;
};

class ExtractorFeatureKeys : public ::testing::TestWithParam<FeatureKeysCase> {};

// The raw strings of the features are the keys the library stores with the
// face and filters on.
TEST_P(ExtractorFeatureKeys, FromFeatGsubAndGpos)
{
    const FeatureKeysCase& c = GetParam();
    const FontDataExtractor face = extractor(c.file);
    const std::optional<std::unordered_set<FontFeature>>& features = face.info().features;
    std::optional<std::set<std::string>> keys;
    if (features) {
        keys.emplace();
        for (const FontFeature& feature : *features)
            keys->insert(std::string(feature.rawValue()));
    }
    EXPECT_EQ(keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExtractorFeatureKeys,
    ::testing::Values(
        // GSUB liga, ss01, salt, calt; GPOS kern gives no key.
        FeatureKeysCase {"truetype", font("GlyphoraTest-Regular.ttf"),
                         std::set<std::string> {"commonLigatures", "contextualAlternates", "stylisticAlternates"}},
        FeatureKeysCase {"cff", font("GlyphoraTestCFF-Regular.otf"), std::set<std::string> {"stylisticAlternates"}},
        // c2sc, cv01, ss02 and ssty, which begins with "ss" too.
        FeatureKeysCase {"color", font("GlyphoraTestColorFeatures-Regular.ttf"),
                         std::set<std::string> {"upperSmallCaps", "characterAlternates", "stylisticAlternates"}},
        // 'feat' alone: ligature selectors 0 2 3, number spacing 0 1, number
        // case 0 1, lower case with no settings.
        FeatureKeysCase {"aat", font("GlyphoraTestAAT-Regular.ttf"),
                         std::set<std::string> {"commonLigatures", "monospacedFigures", "proportionalFigures",
                                                "traditionalFigures", "liningFigures", "lowerSmallCaps"}},
        // Only tables that both families share: no feature keys at all.
        FeatureKeysCase {"variable", font("GlyphoraTestVariable.ttf"), std::nullopt},
        FeatureKeysCase {"type1", fixture("fontface/GlyphoraTest-Type1.pfb"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractorFacts, GlyphCountNamesAndEmbedding)
{
    const FontDataExtractor face = extractor(font("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(face.numberOfGlyphs(), 20);
    ASSERT_EQ(face.glyphNames().size(), 20u);
    EXPECT_EQ(face.glyphNames()[12], "f_i");
    ASSERT_TRUE(face.embedding().has_value());
    EXPECT_EQ(face.embedding()->usage, FontEmbedRestrictionsExtractor::UsageRestriction::viewable);
    EXPECT_FALSE(face.embedding()->allowSubsetting);
    EXPECT_EQ(face.filePath(), font("GlyphoraTest-Regular.ttf").string());
    EXPECT_EQ(face.size(), 10);
    EXPECT_EQ(extractor(font("bad-os2-version-6.ttf")).embedding(), std::nullopt);
}

// ---- axes and languages -------------------------------------------------------------------

TEST(ExtractorAxes, AxesOfTheDefaultInstance)
{
    const FontDataExtractor face = extractor(font("GlyphoraTestVariableHidden.ttf"));
    const std::vector<FontVarAxis>& axes = face.variationAxes();
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_EQ(axes[0].id, 0x77676874);
    EXPECT_EQ(axes[0].name, "Weight");
    EXPECT_EQ(axes[0].defaultValue, 700);
    EXPECT_EQ(axes[1].id, 0x53504143);
    EXPECT_TRUE(axes[1].isHidden);
    EXPECT_EQ(axes[1].name, "");
    // Named instances are points of the one face, not faces of their own.
    EXPECT_EQ(FontFace::faceCount(font("GlyphoraTestVariableHidden.ttf")), 1);
    EXPECT_EQ(VariationExtractor::namedInstances(face.font()).size(), 3u);
    EXPECT_THAT(extractor(font("GlyphoraTest-Regular.ttf")).variationAxes(), IsEmpty());
}

TEST(ExtractorLanguages, FromTheCharactersTheFaceCovers)
{
    const std::vector<std::string>& languages = extractor(fixture("system/DejaVuSans.ttf")).languageKeys();
    EXPECT_THAT(languages, Contains("en"));
    EXPECT_THAT(languages, Contains("ru"));
    EXPECT_THAT(languages, Contains("el"));
    EXPECT_THAT(languages, Not(Contains("ja")));
    // A face of a few letters covers no language.
    EXPECT_THAT(extractor(font("GlyphoraTestCFF-Regular.otf")).languageKeys(), Not(Contains("en")));
}

// ---- preview scale -------------------------------------------------------------------------

std::pair<Stat, Stat> extents(std::vector<double> widths, std::vector<double> tops)
{
    return {*Stat::make(std::move(widths)), *Stat::make(std::move(tops))};
}

struct ScaleCase {
    const char* name;
    double widthEm;
    double heightEm;
    FontDataExtractor::GlyphExtents measured;
    bool measures;
    double scale;
};

class PreviewScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PreviewScale, FromTheBoxAndTheGlyphQuartiles)
{
    const ScaleCase& c = GetParam();
    bool measured = false;
    const double scale = FontDataExtractor::previewScale(c.widthEm, c.heightEm, [&] {
        measured = true;
        return c.measured;
    });
    EXPECT_DOUBLE_EQ(scale, c.scale);
    EXPECT_EQ(measured, c.measures);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewScale,
    ::testing::Values(
        ScaleCase {"boxAtTheLimits", 1.8, 1.5, extents({2, 2}, {1, 1}), false, 1.0},
        ScaleCase {"wide", 2.0, 1.0, extents({2, 2, 2, 2}, {1, 1, 1, 1}), true, 0.75},
        ScaleCase {"tall", 1.0, 1.6, extents({0.5, 0.5}, {2, 2}), true, 0.65},
        ScaleCase {"justBelowTheCut", 2.0, 1.0, extents({1.6, 1.6}, {1, 1}), true, 0.9375},
        ScaleCase {"aboveTheCut", 2.0, 1.0, extents({1.55, 1.55}, {1, 1}), true, 1.0},
        ScaleCase {"nothingMeasured", 3.0, 3.0, std::nullopt, true, 1.0},
        // Q3 of 1, 2, 3, 4 is 3.5: the median of the upper half.
        ScaleCase {"quartiles", 2.0, 1.0, extents({1, 2, 3, 4}, {0.1, 0.1, 0.1, 0.1}), true, 1.5 / 3.5},
        // Glyphs that hang below the baseline leave the widths to decide,
        // never a negative or infinite scale.
        ScaleCase {"sunkenGlyphs", 2.0, 2.0, extents({2, 2}, {-0.5, -0.5}), true, 0.75},
        ScaleCase {"noInk", 2.0, 2.0, extents({0, 0}, {0, 0}), true, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewScale, OfFixtureFaces)
{
    EXPECT_DOUBLE_EQ(extractor(font("GlyphoraTestWide-Regular.ttf")).glyphScale(), 0.75);
    EXPECT_DOUBLE_EQ(extractor(font("GlyphoraTest-Regular.ttf")).glyphScale(), 1.0);
}

// ---- digests ---------------------------------------------------------------------------------

struct DigestCase {
    const char* name;
    std::string file;
    int index;
    std::u32string version1;
};

class ExtractorDigests : public ::testing::TestWithParam<DigestCase> {};

TEST_P(ExtractorDigests, MatchAnIndependentComputation)
{
    const DigestCase& c = GetParam();
    LocaleScope locale("en_US.UTF-8");
    const fs::path path = font(c.file);
    const FontDataExtractor face = extractor(path, c.index);
    EXPECT_EQ(face.digest(), djb2(c.version1));
    const std::string version = face.version().value_or("");
    EXPECT_EQ(face.digest2(),
              sha256Prefix(headBytes(c.file, c.index) + littleEndian64(fs::file_size(path)) + version));

    // The same file read again gives the same digests.
    const FontDataExtractor again = extractor(path, c.index);
    EXPECT_EQ(again.digest(), face.digest());
    EXPECT_EQ(again.digest2(), face.digest2());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExtractorDigests,
    ::testing::Values(
        DigestCase {"truetype", "GlyphoraTest-Regular.ttf", 0, U"Version 1.000Glyphora FixturesGlyphoraOTTTttf"},
        DigestCase {"collectionFace", "GlyphoraTest.ttc", 1, U"Version 1.000Glyphora FixturesGlyphoraTTttc"},
        DigestCase {"cff", "GlyphoraTestCFF-Regular.otf", 0, U"Version 1.000OTCFFotf"},
        DigestCase {"aat", "GlyphoraTestAAT-Regular.ttf", 0, U"Version 1.000Glyphora FixturesGlyphoraAATTTttf"},
        DigestCase {"color", "GlyphoraTestColorFeatures-Regular.ttf", 0, U"Version 2.000OTTTttf"},
        // Only tables both families share: no family abbreviation.
        DigestCase {"variable", "GlyphoraTestVariable.ttf", 0, U"Version 1.000TTttf"},
        // ë is fed as its code point, 235.
        DigestCase {"recordChoice", "GlyphoraTestNames-Regular.ttf", 0,
                    U"Version 1.000Glyphora Fixtures (Mac) \u00EBGlyphora (de)TTttf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Digests are stored and exchanged in backups: they must not depend on the
// language of the machine that reads the face.
TEST(ExtractorDigests, TheSameInEveryLanguage)
{
    const fs::path path = font("GlyphoraTestNames-Regular.ttf");
    std::optional<std::pair<std::int64_t, std::int64_t>> english;
    for (const char* lang : {"en_US.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", "C"}) {
        LocaleScope locale(lang);
        const FontDataExtractor face = extractor(path);
        const std::pair digests(face.digest(), face.digest2());
        if (!english)
            english = digests;
        EXPECT_EQ(digests, *english) << lang;
        EXPECT_EQ(face.version(), "Version 1.000") << lang;
    }
    // The French full name would have been picked by the user's language.
    LocaleScope french("fr_FR.UTF-8");
    EXPECT_EQ(extractor(path).digest2(), sha256Prefix(headBytes("GlyphoraTestNames-Regular.ttf")
                                                      + littleEndian64(fs::file_size(path)) + "Version 1.000"));
}

TEST(ExtractorDigests, WoffHashesItsDecompressedHeadAndItsOwnSize)
{
    const fs::path path = font("GlyphoraTest-Regular.woff");
    const FontDataExtractor face = extractor(path);
    EXPECT_EQ(face.digest(), djb2(U"Version 1.000Glyphora FixturesGlyphoraOTTTwoff"));
    EXPECT_EQ(face.digest2(), sha256Prefix(headBytes("GlyphoraTest-Regular.ttf")
                                           + littleEndian64(fs::file_size(path)) + "Version 1.000"));
}

TEST(ExtractorDigests, UpperCaseExtensionGivesTheSameDigests)
{
    const fs::path upper = makeTempDir("upper") / "GlyphoraTest-Regular.TTF";
    fs::copy_file(font("GlyphoraTest-Regular.ttf"), upper);
    const FontDataExtractor original = extractor(font("GlyphoraTest-Regular.ttf"));
    const FontDataExtractor copy = extractor(upper);
    EXPECT_EQ(copy.digest(), original.digest());
    EXPECT_EQ(copy.digest2(), original.digest2());
}

TEST(ExtractorDigests, SymbolicLinkIsMeasuredItself)
{
    const fs::path link = makeTempDir("link") / "Linked.ttf";
    fs::create_symlink(font("GlyphoraTest-Regular.ttf"), link);
    const FontDataExtractor face = extractor(link);
    const std::uint64_t linkSize = font("GlyphoraTest-Regular.ttf").string().size();
    EXPECT_EQ(face.digest2(),
              sha256Prefix(headBytes("GlyphoraTest-Regular.ttf") + littleEndian64(linkSize) + "Version 1.000"));
}

TEST(ExtractorDigests, FileGoneBeforeTheDigestHashesNoSize)
{
    const fs::path path = makeTempDir("gone") / "Gone.ttf";
    fs::copy_file(font("GlyphoraTest-Regular.ttf"), path);
    const FontDataExtractor face = extractor(path);
    const FontDataExtractor kept = extractor(path);
    const std::int64_t before = kept.digest2();
    fs::remove(path);  // the open face still reads its tables
    EXPECT_EQ(face.digest2(), sha256Prefix(headBytes("GlyphoraTest-Regular.ttf") + "Version 1.000"));
    EXPECT_NE(face.digest2(), before);
    // A digest once read stays as it was.
    EXPECT_EQ(kept.digest2(), before);
}

TEST(ExtractorDigests, BhedStandsInForAMissingHead)
{
    // An Apple bitmap-only face: its header is 'bhed'.
    const fs::path path = font("GlyphoraTestBitmap-Regular.ttf");
    const auto bhed = sfntFixtureTable("GlyphoraTestBitmap-Regular.ttf", "bhed");
    ASSERT_TRUE(bhed.has_value());
    EXPECT_EQ(extractor(path).digest2(), sha256Prefix(std::string(bhed->begin(), bhed->end())
                                                      + littleEndian64(fs::file_size(path)) + "Version 1.000"));
}

// ---- damaged faces --------------------------------------------------------------------------

// Every answer of a face, read once.
void readEverything(const FontDataExtractor& face)
{
    face.traits();
    face.postScriptName();
    face.displayName();
    face.localizedDisplayName();
    face.subFamilyName();
    face.localizedSubFamilyName();
    face.familyName();
    face.localizedFamilyName();
    face.numberOfGlyphs();
    face.glyphNames();
    face.glyphScale();
    face.languageKeys();
    face.variationAxes();
    face.version();
    face.copyright();
    face.description();
    face.license();
    face.manufacturer();
    face.designer();
    face.designerURL();
    face.vendorURL();
    face.licenseURL();
    face.digest();
    face.digest2();
    face.info();
    face.neutral();
    face.filePath();
    face.embedding();
}

TEST(ExtractorDamagedFaces, EveryAnswerWithoutAThrow)
{
    for (const char* name : {"bad-cmap12-huge-groups.ttf", "bad-gpos-reversed-coverage.ttf",
                             "bad-gsub-feature-index.ttf", "bad-gsub-lookup-type-9.ttf", "bad-name-count-65535.ttf",
                             "bad-os2-short.ttf", "bad-os2-version-6.ttf", "bad-table-offset-past-end.ttf",
                             "bad-truncated-data.ttf", "bad-cff-index-decreasing.otf"}) {
        std::shared_ptr<const FontFace> face;
        try {
            face = std::make_shared<const FontFace>(font(name));
        } catch (const Error<FontFace::FaceError>&) {
            continue;  // refused when opened: the importer never makes an extractor
        }
        const FontDataExtractor extractor(face);
        EXPECT_NO_THROW(readEverything(extractor)) << name;
    }
}

// What the reader drops of a damaged face is said in the log; the rest is
// read as usual.
TEST(ExtractorDamagedFaces, TablesPastTheEndAreLoggedAndLeftOut)
{
    const FontDataExtractor cut = extractor(font("bad-truncated-data.ttf"));
    // GSUB and GPOS are gone: no table family and no feature keys.
    EXPECT_EQ(cut.info().formatDescription(), "TrueType");
    EXPECT_EQ(cut.info().features, std::nullopt);
    EXPECT_DOUBLE_EQ(cut.weight(), 0.3);
    EXPECT_TRUE(
        logged("Font tables lie outside the file", "bad-truncated-data.ttf, [GDEF, GPOS, GSUB, name, post]"));

    const FontDataExtractor noName = extractor(font("bad-table-offset-past-end.ttf"));
    EXPECT_EQ(noName.displayName(), "bad-table-offset-past-end");
    EXPECT_EQ(noName.info().formatDescription(), "OpenType (TT)");
    EXPECT_TRUE(logged("Font tables lie outside the file", "bad-table-offset-past-end.ttf, [name]"));
    EXPECT_TRUE(logged("Font has no names", "bad-table-offset-past-end.ttf"));

    // A sound face logs nothing of the kind.
    const FontDataExtractor sound = extractor(font("GlyphoraTest-Regular.ttf"));
    sound.format();
    sound.displayName();
    EXPECT_FALSE(logged("Font tables lie outside the file", "GlyphoraTest-Regular.ttf"));
    EXPECT_FALSE(logged("Font has no names", "GlyphoraTest-Regular.ttf"));
}

TEST(ExtractorDamagedFaces, UnreadableNamesLeaveTheFileNameAndTheRest)
{
    LocaleScope locale("en_US.UTF-8");
    const FontDataExtractor face = extractor(font("bad-name-count-65535.ttf"));
    EXPECT_EQ(face.version(), std::nullopt);
    EXPECT_EQ(face.postScriptName(), "");
    // Not a blank name: the file's.
    EXPECT_EQ(face.displayName(), "bad-name-count-65535");
    EXPECT_TRUE(logged("Font has no names", "bad-name-count-65535.ttf"));
    EXPECT_EQ(face.familyName(), "bad-name-count-65535");
    // The tables other than 'name' still count.
    EXPECT_DOUBLE_EQ(face.weight(), 0.3);
    EXPECT_EQ(face.digest2(), sha256Prefix(headBytes("bad-name-count-65535.ttf")
                                           + littleEndian64(fs::file_size(font("bad-name-count-65535.ttf")))));
}

} // namespace
