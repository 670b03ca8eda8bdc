#include "parsing/FormatExtractor.h"

#include "platform/facilities/fonts/FontFace.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::fixture;
using ::testing::UnorderedElementsAreArray;

namespace {

using Display = FontFormat::Display;
using TableType = FontFormat::TableType;
using Outline = FontFormat::Outline;
using FeatureType = FontFormat::FeatureType;

std::uint32_t tagOf(const std::string& text)
{
    std::uint32_t tag = 0;
    for (char c : text)
        tag = (tag << 8) | static_cast<std::uint8_t>(c);
    return tag;
}

std::vector<std::uint32_t> tagsOf(const std::vector<std::string>& texts)
{
    std::vector<std::uint32_t> tags;
    for (const auto& text : texts)
        tags.push_back(tagOf(text));
    return tags;
}

const std::vector<std::string> plainTrueType = {"head", "cmap", "glyf", "loca", "hhea",
                                                "hmtx", "maxp", "name", "post", "OS/2"};

std::vector<std::string> plus(std::vector<std::string> tags, std::initializer_list<std::string> more)
{
    tags.insert(tags.end(), more);
    return tags;
}

} // namespace

TEST(FormatExtractorTagSets, SplitTheTwoTableListsIntoSharedAndOwnTags)
{
    EXPECT_EQ(FormatExtractor::openTypeTags().size(), 50u);
    EXPECT_EQ(FormatExtractor::appleTags().size(), 47u);
    EXPECT_EQ(FormatExtractor::commonTags().size(), 25u);
    EXPECT_THAT(FormatExtractor::openTypeOnlyTags(),
                UnorderedElementsAreArray(tagsOf({"BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "DSIG", "EBDT",
                                                  "EBLC", "GDEF", "GPOS", "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MERG",
                                                  "MVAR", "PCLT", "STAT", "SVG ", "VDMX", "VORG", "VVAR"})));
    EXPECT_THAT(FormatExtractor::appleOnlyTags(),
                UnorderedElementsAreArray(tagsOf({"acnt", "ankr", "bdat", "bhed", "bloc", "bsln", "fdsc", "feat",
                                                  "fmtx", "fond", "gcid", "just", "kerx", "lcar", "ltag", "mort",
                                                  "morx", "opbd", "prop", "trak", "xref", "Zapf"})));
    for (std::uint32_t shared : tagsOf({"glyf", "cmap", "sbix", "fvar", "EBSC", "kern"}))
        EXPECT_TRUE(FormatExtractor::commonTags().contains(shared));
}

TEST(FormatExtractorTagSets, InstanceListsHoldTheirTags)
{
    FormatExtractor extractor;
    EXPECT_EQ(extractor.CFFTables, tagsOf({"CFF ", "CFF2"}));
    EXPECT_EQ(extractor.TTTables, tagsOf({"glyf"}));
    EXPECT_EQ(extractor.colorTables, tagsOf({"sbix", "SVG ", "CBDT", "COLR"}));
    EXPECT_EQ(extractor.variableTables, tagsOf({"fvar"}));
    EXPECT_EQ(extractor.bitmapTables, tagsOf({"EBSC", "EBDT", "EBLC", "bhed", "bdat", "bloc"}));
    EXPECT_EQ(extractor.OpenTypeFeatureTables, tagsOf({"GPOS", "GSUB"}));
    EXPECT_EQ(extractor.AATFeatureTables, tagsOf({"feat"}));
}

struct TagCase {
    std::string label;
    std::vector<std::string> tags;
    FontFormat expected;
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << c.label; }

class FormatExtractorByTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(FormatExtractorByTags, ClassifiesTheTagSet)
{
    const TagCase& c = GetParam();
    std::vector<std::uint32_t> tags = tagsOf(c.tags);
    FontFormat format = FormatExtractor().extract(tags);
    EXPECT_EQ(format.hasTables, c.expected.hasTables);
    EXPECT_EQ(format.display, c.expected.display);
    EXPECT_EQ(format.tableTypes, c.expected.tableTypes);
    EXPECT_EQ(format.outline, c.expected.outline);
    EXPECT_EQ(format.featureTypes, c.expected.featureTypes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatExtractorByTags,
    ::testing::Values(
        TagCase{"NoTables", {}, FontFormat{}},
        TagCase{"SharedTablesOnly", plainTrueType, FontFormat{true, {}, {}, Outline::TrueType, {}}},
        TagCase{"WithGSUB", plus(plainTrueType, {"GSUB"}),
                FontFormat{true, {}, {TableType::OpenType}, Outline::TrueType, {FeatureType::OpenType}}},
        TagCase{"WithMorxOnly", plus(plainTrueType, {"morx"}),
                FontFormat{true, {}, {TableType::AppleAdvancedTypography}, Outline::TrueType, {}}},
        TagCase{"WithFeat", plus(plainTrueType, {"feat", "morx"}),
                FontFormat{true, {}, {TableType::AppleAdvancedTypography}, Outline::TrueType,
                           {FeatureType::AppleAdvancedTypography}}},
        TagCase{"BothFamilies", plus(plainTrueType, {"GPOS", "feat"}),
                FontFormat{true, {}, {TableType::OpenType, TableType::AppleAdvancedTypography}, Outline::TrueType,
                           {FeatureType::OpenType, FeatureType::AppleAdvancedTypography}}},
        TagCase{"VariableCFF2", {"CFF2", "fvar", "head", "cmap"},
                FontFormat{true, {Display::variable}, {TableType::OpenType}, Outline::CompactFontFormat, {}}},
        TagCase{"SbixAlone", {"sbix"}, FontFormat{true, {Display::color}, {}, std::nullopt, {}}},
        TagCase{"BhedAlone", {"bhed"},
                FontFormat{true, {Display::bitmap}, {TableType::AppleAdvancedTypography}, std::nullopt, {}}},
        TagCase{"ColourBitmapVariable", {"COLR", "CPAL", "EBDT", "fvar", "glyf"},
                FontFormat{true, {Display::bitmap, Display::color, Display::variable}, {TableType::OpenType},
                           Outline::TrueType, {}}},
        // Both outline kinds: CFF wins.
        TagCase{"CFFAndGlyf", {"CFF ", "glyf"},
                FontFormat{true, {}, {TableType::OpenType}, Outline::CompactFontFormat, {}}},
        // A tag no list names still makes a face with tables.
        TagCase{"UnknownTagOnly", {"zzzz"}, FontFormat{true, {}, {}, std::nullopt, {}}}),
    [](const auto& info) { return info.param.label; });

struct FaceCase {
    std::string file;
    FontFormat expected;
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.file; }

class FormatExtractorFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(FormatExtractorFaces, ClassifiesRealFaces)
{
    const FaceCase& c = GetParam();
    FontFace font(fixture(c.file));
    EXPECT_EQ(FormatExtractor::tableTags(font), font.tableTags());
    FontFormat format = FormatExtractor().extract(font);
    EXPECT_EQ(format, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FormatExtractorFaces,
    ::testing::Values(
        FaceCase{"system/DejaVuSans.ttf",
                 FontFormat{true, {}, {TableType::OpenType}, Outline::TrueType, {FeatureType::OpenType}}},
        FaceCase{"fontface/GlyphoraTestCFF-Regular.otf",
                 FontFormat{true, {}, {TableType::OpenType}, Outline::CompactFontFormat, {FeatureType::OpenType}}},
        // 'fvar' and 'gvar' are in both lists, so no table family shows.
        FaceCase{"fontface/GlyphoraTestVariable.ttf", FontFormat{true, {Display::variable}, {}, Outline::TrueType, {}}},
        FaceCase{"fontface/GlyphoraTestMany-Regular.woff", FontFormat{true, {}, {}, Outline::TrueType, {}}},
        // Type 1 has no sfnt tables at all.
        FaceCase{"fontface/GlyphoraTest-Type1.pfb", FontFormat{}}),
    [](const auto& info) {
        std::string name = info.param.file.substr(info.param.file.find('/') + 1);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(FontFormatRawValues, AreTheStoredWords)
{
    EXPECT_EQ(FontFormat::rawValue(Display::bitmap), "bitmapDisplay");
    EXPECT_EQ(FontFormat::rawValue(Display::color), "colorDisplay");
    EXPECT_EQ(FontFormat::rawValue(Display::variable), "variableDisplay");
    EXPECT_EQ(FontFormat::rawValue(TableType::OpenType), "OpenType");
    EXPECT_EQ(FontFormat::rawValue(TableType::AppleAdvancedTypography), "AppleAdvancedTypography");
    EXPECT_EQ(FontFormat::rawValue(Outline::TrueType), "TrueType");
    EXPECT_EQ(FontFormat::rawValue(Outline::CompactFontFormat), "CompactFontFormat");
    EXPECT_EQ(FontFormat::rawValue(FeatureType::OpenType), "OpenType");
    EXPECT_EQ(FontFormat::rawValue(FeatureType::AppleAdvancedTypography), "AppleAdvancedTypography");
}

TEST(FontFormatRawValues, ReadBackOnlyExactWords)
{
    EXPECT_EQ(FontFormat::fromRawValue<Display>("colorDisplay"), Display::color);
    EXPECT_EQ(FontFormat::fromRawValue<Display>("color"), std::nullopt);
    EXPECT_EQ(FontFormat::fromRawValue<Outline>("CFF"), std::nullopt);
    EXPECT_EQ(FontFormat::fromRawValue<Outline>("truetype"), std::nullopt);
    // A key stored from either enumeration reads back in both.
    EXPECT_EQ(FontFormat::fromRawValue<TableType>(FontFormat::rawValue(FeatureType::OpenType)), TableType::OpenType);
    EXPECT_EQ(FontFormat::fromRawValue<FeatureType>(FontFormat::rawValue(TableType::AppleAdvancedTypography)),
              FeatureType::AppleAdvancedTypography);
    for (Display d : FontFormat::allCases<Display>())
        EXPECT_EQ(FontFormat::fromRawValue<Display>(FontFormat::rawValue(d)), d);
    for (Outline o : FontFormat::allCases<Outline>())
        EXPECT_EQ(FontFormat::fromRawValue<Outline>(FontFormat::rawValue(o)), o);
    EXPECT_EQ(FontFormat::allCases<Display>().size(), 3u);
    EXPECT_EQ(FontFormat::allCases<TableType>().size(), 2u);
}
