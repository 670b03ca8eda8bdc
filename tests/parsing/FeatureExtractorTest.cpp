// The feature keys of a face from its 'feat', GSUB and GPOS tables, over
// hand-made tables and the fixture fonts, and the declared features with
// their settings for the feature browser.

#include "parsing/FeatureExtractor.h"

#include "platform/facilities/fonts/FontFace.h"

#include "LogLines.h"
#include "TableBytes.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::fixture;
using glyphora::testing::logged;
using glyphora::testing::TableWriter;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

using Features = FeatureExtractor::Features;
using Ligature = FontFeature::Ligature;
using Fraction = FontFeature::Fraction;
using Alternate = FontFeature::Alternate;
using Vertical = FontFeature::Vertical;
using SmallCap = FontFeature::SmallCap;
using FigureSpacing = FontFeature::FigureSpacing;
using FigureStyle = FontFeature::FigureStyle;

constexpr std::uint32_t gsub = FontFace::tag("GSUB");

// ---- tag to key -----------------------------------------------------------------

struct TagCase {
    const char* tag;
    std::optional<FontFeature> feature;
};

class FeatureForTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(FeatureForTag, MapsTheTag)
{
    EXPECT_EQ(FeatureExtractor::feature(GetParam().tag), GetParam().feature) << GetParam().tag;
}

INSTANTIATE_TEST_SUITE_P(
    Tags, FeatureForTag,
    ::testing::Values(
        TagCase {"aalt", FontFeature::alternate(Alternate::characterAlternates)},
        TagCase {"afrc", FontFeature::fraction(Fraction::verticalFractions)},
        TagCase {"calt", FontFeature::alternate(Alternate::contextualAlternates)},
        TagCase {"clig", FontFeature::ligature(Ligature::otherLigatures)},
        TagCase {"cswh", FontFeature::alternate(Alternate::contextualAlternates)},
        TagCase {"cv01", FontFeature::alternate(Alternate::characterAlternates)},
        TagCase {"cv99", FontFeature::alternate(Alternate::characterAlternates)},
        TagCase {"cvzz", FontFeature::alternate(Alternate::characterAlternates)},
        TagCase {"c2pc", FontFeature::smallCap(SmallCap::upperSmallCaps)},
        TagCase {"c2sc", FontFeature::smallCap(SmallCap::upperSmallCaps)},
        TagCase {"dlig", FontFeature::ligature(Ligature::rareLigatures)},
        TagCase {"frac", FontFeature::fraction(Fraction::diagonalFractions)},
        TagCase {"hlig", FontFeature::ligature(Ligature::otherLigatures)},
        TagCase {"liga", FontFeature::ligature(Ligature::commonLigatures)},
        TagCase {"lnum", FontFeature::figureStyle(FigureStyle::liningFigures)},
        TagCase {"onum", FontFeature::figureStyle(FigureStyle::traditionalFigures)},
        TagCase {"ordn", FontFeature::vertical(Vertical::ordinals)},
        TagCase {"pcap", FontFeature::smallCap(SmallCap::lowerSmallCaps)},
        TagCase {"pnum", FontFeature::figureSpacing(FigureSpacing::proportionalFigures)},
        TagCase {"salt", FontFeature::alternate(Alternate::stylisticAlternates)},
        TagCase {"sinf", FontFeature::vertical(Vertical::scientificInferiors)},
        TagCase {"smcp", FontFeature::smallCap(SmallCap::lowerSmallCaps)},
        TagCase {"ss01", FontFeature::alternate(Alternate::stylisticAlternates)},
        TagCase {"ss20", FontFeature::alternate(Alternate::stylisticAlternates)},
        // Every tag beginning with "ss" counts, the math feature too.
        TagCase {"ssty", FontFeature::alternate(Alternate::stylisticAlternates)},
        TagCase {"subs", FontFeature::vertical(Vertical::inferiors)},
        TagCase {"sups", FontFeature::vertical(Vertical::superiors)},
        TagCase {"swsh", FontFeature::alternate(Alternate::contextualAlternates)},
        TagCase {"tnum", FontFeature::figureSpacing(FigureSpacing::monospacedFigures)},
        TagCase {"kern", std::nullopt}, TagCase {"ccmp", std::nullopt}, TagCase {"LIGA", std::nullopt},
        TagCase {"lig", std::nullopt}, TagCase {"liga ", std::nullopt}, TagCase {"c", std::nullopt},
        TagCase {"", std::nullopt}),
    [](const auto& info) {
        std::string name = info.param.tag;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return "tag_" + name + "_" + std::to_string(info.index);
    });

// ---- 'feat' -------------------------------------------------------------------------

struct AATRecord {
    std::uint16_t type;
    std::vector<std::uint16_t> selectors;
};

// A 'feat' table: header, 12-byte records, then every record's settings.
Parser::Bytes featTable(std::uint16_t major, std::uint16_t minor, const std::vector<AATRecord>& records)
{
    TableWriter table;
    table.u16(major).u16(minor).u16(static_cast<std::uint32_t>(records.size())).u16(0).u32(0);
    std::uint32_t settingsAt = 12 + 12 * static_cast<std::uint32_t>(records.size());
    for (const AATRecord& record : records) {
        table.u16(record.type).u16(static_cast<std::uint32_t>(record.selectors.size())).u32(settingsAt).u16(0).u16(256);
        settingsAt += 4 * static_cast<std::uint32_t>(record.selectors.size());
    }
    for (const AATRecord& record : records)
        for (std::uint16_t selector : record.selectors)
            table.u16(selector).u16(257);
    return table.bytes();
}

Parser::Bytes cut(Parser::Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct AATCase {
    const char* name;
    Parser::Bytes table;
    std::vector<FontFeature> features;
    const char* warning;  // null: none expected
};

class AATFeatures : public ::testing::TestWithParam<AATCase> {};

TEST_P(AATFeatures, ReadsTheFeatureNames)
{
    const AATCase& c = GetParam();
    const std::string face = std::string("AATCase-") + c.name;
    const Features features = FeatureExtractor::aatFeatures(c.table, face);
    EXPECT_EQ(features, Features(c.features.begin(), c.features.end()));
    if (c.warning) {
        EXPECT_TRUE(logged(c.warning, face)) << c.warning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, AATFeatures,
    ::testing::Values(
        // Selector 0 is required ligatures, 3 turns common ones off: neither counts.
        AATCase {"ligatureSettings", featTable(1, 0, {{1, {0, 2, 3}}}),
                 {FontFeature::ligature(Ligature::commonLigatures)}, nullptr},
        AATCase {"otherLigatures", featTable(1, 0, {{1, {4, 10, 18, 20, 22}}}),
                 {FontFeature::ligature(Ligature::rareLigatures), FontFeature::ligature(Ligature::otherLigatures)},
                 nullptr},
        AATCase {"numberSpacing", featTable(1, 0, {{6, {0, 1}}}),
                 {FontFeature::figureSpacing(FigureSpacing::monospacedFigures),
                  FontFeature::figureSpacing(FigureSpacing::proportionalFigures)},
                 nullptr},
        AATCase {"verticalAndFractions", featTable(1, 0, {{10, {0, 1, 2, 3, 4}}, {11, {0, 1, 2}}}),
                 {FontFeature::vertical(Vertical::superiors), FontFeature::vertical(Vertical::inferiors),
                  FontFeature::vertical(Vertical::ordinals), FontFeature::vertical(Vertical::scientificInferiors),
                  FontFeature::fraction(Fraction::verticalFractions),
                  FontFeature::fraction(Fraction::diagonalFractions)},
                 nullptr},
        AATCase {"numberCase", featTable(1, 0, {{21, {0, 1, 2}}}),
                 {FontFeature::figureStyle(FigureStyle::traditionalFigures),
                  FontFeature::figureStyle(FigureStyle::liningFigures)},
                 nullptr},
        // These count by their presence, settings or not.
        AATCase {"presence", featTable(1, 0, {{17, {}}, {35, {2}}, {36, {}}, {37, {}}, {38, {1}}}),
                 {FontFeature::alternate(Alternate::characterAlternates),
                  FontFeature::alternate(Alternate::stylisticAlternates),
                  FontFeature::alternate(Alternate::contextualAlternates),
                  FontFeature::smallCap(SmallCap::lowerSmallCaps), FontFeature::smallCap(SmallCap::upperSmallCaps)},
                 nullptr},
        AATCase {"otherTypes", featTable(1, 0, {{0, {0}}, {3, {2}}, {99, {1, 2}}}), {}, nullptr},
        AATCase {"noFeatures", featTable(1, 0, {}), {}, nullptr},
        AATCase {"version1.1", featTable(1, 1, {{37, {}}}), {}, "Unsupported Feat table version"},
        AATCase {"version2.0", featTable(2, 0, {{37, {}}}), {}, "Unsupported Feat table version"},
        // The second record is cut off: what the first gave stays.
        AATCase {"cutInsideRecords", cut(featTable(1, 0, {{37, {}}, {38, {}}}), 30),
                 {FontFeature::smallCap(SmallCap::lowerSmallCaps)}, "Could not extract features"},
        // A record's selectors are read as a whole before any counts.
        AATCase {"settingsPastTheEnd", cut(featTable(1, 0, {{37, {}}, {1, {2, 4}}}), 12 + 24 + 4),
                 {FontFeature::smallCap(SmallCap::lowerSmallCaps)}, "Could not extract features"},
        AATCase {"headerOnly", Parser::Bytes {0, 1}, {}, "Could not extract features"}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(AATFeatures, NoTableGivesNothing)
{
    EXPECT_THAT(FeatureExtractor::aatFeatures(std::nullopt, "NoFeat"), IsEmpty());
}

TEST(AATFeatures, SelectorsAreReadFromTheirOffset)
{
    const Parser table(featTable(1, 0, {{1, {2, 4, 6}}}));
    EXPECT_THAT(FeatureExtractor::readSelectors(table, 24, 3), ElementsAre(2, 4, 6));
    EXPECT_THAT(FeatureExtractor::readSelectors(table, 24, 0), IsEmpty());
    EXPECT_THROW(FeatureExtractor::readSelectors(table, 24, 4), Error<Parser::ParserError>);
    EXPECT_THROW(FeatureExtractor::readSelectors(table, 1000, 1), Error<Parser::ParserError>);
}

// ---- GSUB and GPOS feature lists ------------------------------------------------

// A layout table whose feature list holds `tags` (offsets 0); version 1.1
// tables carry the extra feature variations offset in their header.
Parser::Bytes layoutTable(std::uint16_t major, std::uint16_t minor, const std::vector<std::string>& tags)
{
    TableWriter table;
    const std::uint16_t header = minor >= 1 ? 14 : 10;
    table.u16(major).u16(minor).u16(0).u16(header).u16(0);
    if (minor >= 1)
        table.u32(0);
    table.u16(static_cast<std::uint32_t>(tags.size()));
    for (const std::string& tag : tags)
        table.text(tag).u16(0);
    return table.bytes();
}

struct TagListCase {
    const char* name;
    Parser::Bytes table;
    std::set<std::string> tags;
    const char* warning;
};

class LayoutFeatureTags : public ::testing::TestWithParam<TagListCase> {};

TEST_P(LayoutFeatureTags, ReadsTheFeatureList)
{
    const TagListCase& c = GetParam();
    const std::string face = std::string("TagCase-") + c.name;
    EXPECT_EQ(FeatureExtractor::featureTags(c.table, gsub, face), c.tags);
    if (c.warning) {
        EXPECT_TRUE(logged(c.warning, face)) << c.warning;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LayoutFeatureTags,
    ::testing::Values(
        TagListCase {"version1_0", layoutTable(1, 0, {"liga", "kern", "liga", "ss01"}), {"kern", "liga", "ss01"},
                     nullptr},
        TagListCase {"version1_1", layoutTable(1, 1, {"smcp"}), {"smcp"}, nullptr},
        TagListCase {"version1_2", layoutTable(1, 2, {"smcp"}), {}, "Unsupported table version"},
        TagListCase {"version2_0", layoutTable(2, 0, {"smcp"}), {}, "Unsupported table version"},
        TagListCase {"noFeatures", layoutTable(1, 0, {}), {}, nullptr},
        // Cut inside the fourth record: the first three stay.
        TagListCase {"cutAfterThreeRecords", cut(layoutTable(1, 0, {"liga", "smcp", "onum", "tnum"}), 12 + 18 + 3),
                     {"liga", "onum", "smcp"}, "Could not extract OpenType Features"},
        TagListCase {"offsetCutOff", cut(layoutTable(1, 0, {"liga", "smcp"}), 12 + 6 + 4 + 1), {"liga"},
                     "Could not extract OpenType Features"},
        TagListCase {"notUtf8", layoutTable(1, 0, {"liga", std::string("\xFF\xFE\xFD\xFC", 4), "smcp"}), {"liga"},
                     "Could not extract OpenType Features"},
        TagListCase {"featureListPastTheEnd", TableWriter().u16s({1, 0, 0, 400}).bytes(), {},
                     "Could not extract OpenType Features"},
        // No feature list: the header is no list of tags.
        TagListCase {"featureListAtOffsetZero", TableWriter().u16s({1, 0, 10, 0, 0, 0}).bytes(), {}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutFeatureTags, NoTableGivesNothing)
{
    EXPECT_THAT(FeatureExtractor::featureTags(std::nullopt, gsub, "NoGSUB"), IsEmpty());
}

// ---- faces ---------------------------------------------------------------------------

std::shared_ptr<FontFace> face(const std::string& name, int index = 0)
{
    return std::make_shared<FontFace>(fixture("fonts/" + name), index);
}

struct FaceCase {
    const char* file;
    int index;
    std::vector<FontFeature> features;
};

class FaceFeatures : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FaceFeatures, UnitesTheTablesOfTheFace)
{
    const FaceCase& c = GetParam();
    EXPECT_EQ(FeatureExtractor::extract(*face(c.file, c.index)), Features(c.features.begin(), c.features.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FaceFeatures,
    ::testing::Values(
        // liga; ss01 and salt; calt. ccmp, locl and kern give no key.
        FaceCase {"GlyphoraTest-Regular.ttf", 0,
                  {FontFeature::ligature(Ligature::commonLigatures),
                   FontFeature::alternate(Alternate::stylisticAlternates),
                   FontFeature::alternate(Alternate::contextualAlternates)}},
        FaceCase {"GlyphoraTest-Regular.woff2", 0,
                  {FontFeature::ligature(Ligature::commonLigatures),
                   FontFeature::alternate(Alternate::stylisticAlternates),
                   FontFeature::alternate(Alternate::contextualAlternates)}},
        FaceCase {"GlyphoraTest.ttc", 1, {}},
        FaceCase {"GlyphoraTestCFF-Regular.otf", 0, {FontFeature::alternate(Alternate::stylisticAlternates)}},
        // c2sc, cv01, ss02 and the math feature ssty.
        FaceCase {"GlyphoraTestColorFeatures-Regular.ttf", 0,
                  {FontFeature::smallCap(SmallCap::upperSmallCaps),
                   FontFeature::alternate(Alternate::characterAlternates),
                   FontFeature::alternate(Alternate::stylisticAlternates)}},
        // 'feat' alone: ligatures 0 2 3, number spacing, number case, lower case.
        FaceCase {"GlyphoraTestAAT-Regular.ttf", 0,
                  {FontFeature::ligature(Ligature::commonLigatures),
                   FontFeature::figureSpacing(FigureSpacing::monospacedFigures),
                   FontFeature::figureSpacing(FigureSpacing::proportionalFigures),
                   FontFeature::figureStyle(FigureStyle::traditionalFigures),
                   FontFeature::figureStyle(FigureStyle::liningFigures),
                   FontFeature::smallCap(SmallCap::lowerSmallCaps)}},
        FaceCase {"GlyphoraTestFacts-BoldItalic.ttf", 0, {}},
        // Only the feature list is read, so broken lookups change nothing.
        FaceCase {"bad-gsub-lookup-type-9.ttf", 0,
                  {FontFeature::ligature(Ligature::commonLigatures),
                   FontFeature::alternate(Alternate::stylisticAlternates),
                   FontFeature::alternate(Alternate::contextualAlternates)}},
        // liga and ss01 in GSUB, kern in GPOS, whichever other list is absent.
        FaceCase {"GlyphoraTestNoLookups-Regular.ttf", 0,
                  {FontFeature::ligature(Ligature::commonLigatures),
                   FontFeature::alternate(Alternate::stylisticAlternates)}},
        FaceCase {"GlyphoraTestNoScripts-Regular.ttf", 0,
                  {FontFeature::ligature(Ligature::commonLigatures),
                   FontFeature::alternate(Alternate::stylisticAlternates)}},
        FaceCase {"GlyphoraTestNoFeatures-Regular.ttf", 0, {}},
        FaceCase {"GlyphoraTestNullOffsets-Regular.ttf", 0, {FontFeature::alternate(Alternate::contextualAlternates)}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(FaceFeatures, TagsOfEachTable)
{
    const auto font = face("GlyphoraTest-Regular.ttf");
    EXPECT_EQ(FeatureExtractor::featureTags(*font, gsub),
              (std::set<std::string> {"calt", "ccmp", "liga", "locl", "salt", "ss01"}));
    EXPECT_EQ(FeatureExtractor::featureTags(*font, FontFace::tag("GPOS")), (std::set<std::string> {"kern"}));
    EXPECT_THAT(FeatureExtractor::featureTags(*face("GlyphoraTestColorFeatures-Regular.ttf"), FontFace::tag("GPOS")),
                IsEmpty());
    EXPECT_THAT(FeatureExtractor::extractAATFeatures(*font), IsEmpty());
    EXPECT_THAT(FeatureExtractor::extractOpenTypeFeatures(*face("GlyphoraTestAAT-Regular.ttf")), IsEmpty());
}

// ---- declared features -----------------------------------------------------------------

std::vector<std::string> descriptions(const std::vector<RawFontFeature>& features)
{
    std::vector<std::string> texts;
    for (const RawFontFeature& feature : features)
        texts.push_back(feature.description());
    return texts;
}

TEST(TransformFeatures, AATFeatureTypesWithTheirSettings)
{
    // Type 103 and its setting have no name entry and are left out.
    EXPECT_THAT(descriptions(FeatureExtractor::transformFeatures(*face("GlyphoraTestAAT-Regular.ttf"))),
                ElementsAre("1 - Ligatures: [0 Required Ligatures, 2 Common Ligatures, 3 Common Ligatures Off]",
                            "6 - Number Spacing: ![0 Monospaced Numbers, 1 Proportional Numbers*]",
                            "21 - Number Case: ![0 Lower Case Numbers*, 1 Upper Case Numbers]",
                            "37 - Lower Case: ![]", "99 - Glyphora Custom: [0 Plain]"));
}

TEST(TransformFeatures, OpenTypeTagsOnceEachGsubFirst)
{
    const std::vector<RawFontFeature> features = FeatureExtractor::transformFeatures(*face("GlyphoraTest-Regular.ttf"));
    std::vector<std::string> ids;
    for (const RawFontFeature& feature : features) {
        EXPECT_TRUE(feature.isOpenType);
        EXPECT_FALSE(feature.isExclusive);
        ids.push_back(feature.id);
    }
    EXPECT_THAT(ids, ElementsAre("calt", "ccmp", "liga", "locl", "salt", "ss01", "kern"));
    // A feature on by default has its one setting as the default.
    EXPECT_EQ(features[2].description(), "liga [OT]  - 'liga': [1 'liga'*]");
    EXPECT_EQ(features[4].description(), "salt [OT]  - 'salt': [1 'salt']");
}

TEST(TransformFeatures, NamesFromTheFeatureParameters)
{
    EXPECT_THAT(descriptions(FeatureExtractor::transformFeatures(*face("GlyphoraTestColorFeatures-Regular.ttf"))),
                ElementsAre("c2sc [OT]  - 'c2sc': [1 'c2sc']", "cv01 [OT]  - 'cv01': [1 'cv01']",
                            "ss02 [OT]  - Round A: [1 Round A]", "ssty [OT]  - 'ssty': [1 'ssty']"));
}

TEST(TransformFeatures, FacesWithoutLayoutTablesDeclareNothing)
{
    EXPECT_THAT(FeatureExtractor::transformFeatures(*face("GlyphoraTestFacts-Condensed.ttf")), IsEmpty());
    EXPECT_THAT(FeatureExtractor::transformFeatures(
                    FontFace(fixture("fontface/GlyphoraTest-Type1.pfb"))),
                IsEmpty());
}

// ---- damaged faces -------------------------------------------------------------------------

TEST(DamagedFaces, GiveWhatCanBeReadAndNeverThrow)
{
    for (const char* name : {"bad-cmap12-huge-groups.ttf", "bad-gpos-reversed-coverage.ttf",
                             "bad-gsub-feature-index.ttf", "bad-gsub-lookup-type-9.ttf", "bad-name-count-65535.ttf",
                             "bad-os2-short.ttf", "bad-os2-version-6.ttf", "bad-table-offset-past-end.ttf",
                             "bad-truncated-data.ttf", "bad-cff-index-decreasing.otf"}) {
        std::shared_ptr<FontFace> font;
        try {
            font = face(name);
        } catch (const Error<FontFace::FaceError>&) {
            continue;  // refused when opened: nothing to extract from
        }
        EXPECT_NO_THROW(FeatureExtractor::extract(*font)) << name;
        EXPECT_NO_THROW(FeatureExtractor::transformFeatures(*font)) << name;
    }
}

} // namespace
