// Format labels, feature counts and format ranks of a face's facts, the file
// extensions they start from, and the coarse format.

#include "parsing/BasicFontFormat.h"
#include "parsing/FontExtension.h"
#include "parsing/FontInfo.h"

#include "TranslationMarkers.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

using namespace glyphora;
using Display = FontFormat::Display;
using Outline = FontFormat::Outline;
using TableType = FontFormat::TableType;
using Spacing = FontFeature::FigureSpacing;
using FigureStyle = FontFeature::FigureStyle;

namespace {

FontFormat format(bool hasTables, std::optional<Outline> outline, std::set<TableType> tables = {},
                  std::set<Display> display = {})
{
    FontFormat f;
    f.hasTables = hasTables;
    f.outline = outline;
    f.tableTypes = std::move(tables);
    f.display = std::move(display);
    return f;
}

FontInfo info(std::optional<FontExtension> ext, FontFormat f,
              std::optional<std::unordered_set<FontFeature>> features = std::nullopt,
              std::optional<FontInfo::FigureInfo> figures = std::nullopt)
{
    return FontInfo{ext, std::move(f), figures, std::move(features)};
}

// The first `count` features of the vocabulary (18 in all), the figure
// facts last.
std::unordered_set<FontFeature> features(int count)
{
    std::vector<FontFeature> all = FontFeature::ligatures();
    for (const auto& group : {FontFeature::fractions(), FontFeature::alternates(), FontFeature::verticals(),
                              FontFeature::smallCaps()})
        all.insert(all.end(), group.begin(), group.end());
    for (Spacing spacing : {Spacing::proportionalFigures, Spacing::monospacedFigures})
        all.push_back(FontFeature::figureSpacing(spacing));
    for (FigureStyle style : {FigureStyle::traditionalFigures, FigureStyle::liningFigures})
        all.push_back(FontFeature::figureStyle(style));
    std::unordered_set<FontFeature> chosen(all.begin(), all.begin() + count);
    EXPECT_EQ(chosen.size(), static_cast<std::size_t>(count));
    return chosen;
}

TEST(FontInfoLabel, NamesTheFormatFirstMatchWins)
{
    struct Case {
        FontInfo info;
        std::string label;
    };
    const std::vector<Case> cases = {
        {info(FontExtension::pfb, format(false, std::nullopt)), "PostScript Type 1"},
        // No tables comes before the extension.
        {info(FontExtension::woff, format(false, std::nullopt)), "PostScript Type 1"},
        {info(FontExtension::woff, format(true, Outline::CompactFontFormat)), "WOFF (CFF)"},
        {info(FontExtension::woff, format(true, std::nullopt)), "WOFF (TT)"},
        {info(FontExtension::woff2, format(true, Outline::CompactFontFormat)), "WOFF2 (CFF)"},
        {info(FontExtension::woff2, format(true, std::nullopt)), "WOFF2 (TT)"},
        {info(FontExtension::ttf, format(true, Outline::CompactFontFormat)), "OpenType (CFF)"},
        {info(FontExtension::ttf, format(true, Outline::TrueType)), "TrueType"},
        {info(FontExtension::ttf, format(true, Outline::TrueType, {TableType::OpenType})), "OpenType (TT)"},
        {info(std::nullopt, format(true, Outline::TrueType, {TableType::AppleAdvancedTypography})), "TrueType"},
        {info(FontExtension::otf, format(true, std::nullopt)), "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.info.formatDescription(), c.label) << c.label;
}

// A stored copy labels itself from the format keys stored with it: the same
// rule over the same facts, each fact set alone or with the one it yields to.
TEST(FontInfoLabel, FromTheFactsAStoredCopyKeeps)
{
    auto facts = [](bool hasTables, bool woff, bool woff2, bool cff, bool trueType, bool openType) {
        FormatFacts f;
        f.hasTables = hasTables;
        f.isWoff = woff;
        f.isWoff2 = woff2;
        f.isCFF = cff;
        f.isTrueType = trueType;
        f.hasOpenTypeFeatures = openType;
        return f;
    };
    struct Case {
        FormatFacts facts;
        std::string label;
    };
    const std::vector<Case> cases = {
        {facts(false, true, false, true, false, true), "PostScript Type 1"},
        {facts(true, true, true, true, false, false), "WOFF (CFF)"},
        {facts(true, true, false, false, true, true), "WOFF (TT)"},
        {facts(true, true, false, false, false, false), "WOFF (TT)"},
        {facts(true, false, true, true, false, false), "WOFF2 (CFF)"},
        {facts(true, false, true, false, false, false), "WOFF2 (TT)"},
        {facts(true, false, false, true, true, true), "OpenType (CFF)"},
        {facts(true, false, false, false, true, true), "OpenType (TT)"},
        {facts(true, false, false, false, true, false), "TrueType"},
        {facts(true, false, false, false, false, true), "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.facts.label(), c.label) << c.label;

    // A face's facts are what its stored keys say of it.
    const FontInfo woffCFF = info(FontExtension::woff, format(true, Outline::CompactFontFormat));
    EXPECT_EQ(woffCFF.formatFacts().label(), woffCFF.formatDescription());
    EXPECT_TRUE(woffCFF.formatFacts().isWoff);
    EXPECT_TRUE(woffCFF.formatFacts().isCFF);
    EXPECT_FALSE(woffCFF.formatFacts().isTrueType);
}

// Between two copies of a face the first fact in which they differ decides;
// each case pits a fact against every later one that favours the other copy.
TEST(FormatFactsPreference, TheFirstFactThatDiffersDecides)
{
    FormatFacts plain; // a static OpenType copy without features
    auto with = [&](auto change) {
        FormatFacts f = plain;
        change(f);
        return f;
    };
    const FormatFacts type1 = with([](FormatFacts& f) { f.hasTables = false; });
    const FormatFacts woff = with([](FormatFacts& f) { f.isWoff = true; });
    const FormatFacts woff2 = with([](FormatFacts& f) { f.isWoff2 = true; });
    const FormatFacts variable = with([](FormatFacts& f) { f.isVariable = true; });
    const FormatFacts color = with([](FormatFacts& f) { f.isColor = true; });
    const FormatFacts layout = with([](FormatFacts& f) { f.hasOpenTypeFeatures = true; });
    const FormatFacts cff = with([](FormatFacts& f) { f.isCFF = true; });
    const FormatFacts featured = with([](FormatFacts& f) { f.featureCount = 3; });
    // A copy that loses on one fact but wins every later one.
    auto everythingAfter = [&](int rule) {
        FormatFacts f = plain;
        f.isVariable = rule < 3;
        f.isColor = rule < 4;
        f.hasOpenTypeFeatures = rule < 5;
        f.isCFF = rule < 6;
        f.featureCount = 9;
        return f;
    };
    struct Case {
        const char* name;
        FormatFacts better;
        FormatFacts worse;
    };
    const std::vector<Case> cases = {
        {"tables over Type 1", with([](FormatFacts& f) { f.isWoff = true; }), [&] {
             FormatFacts f = everythingAfter(0);
             f.hasTables = false;
             return f;
         }()},
        {"not WOFF over WOFF", woff2, [&] {
             FormatFacts f = everythingAfter(1);
             f.isWoff = true;
             return f;
         }()},
        {"not WOFF2 over WOFF2", plain, [&] {
             FormatFacts f = everythingAfter(2);
             f.isWoff2 = true;
             return f;
         }()},
        {"variable", variable, everythingAfter(3)},
        {"colour", color, everythingAfter(4)},
        {"OpenType layout", layout, everythingAfter(5)},
        {"CFF outlines", cff, with([](FormatFacts& f) { f.featureCount = 9; })},
        {"more features", featured, plain},
        {"WOFF2 over WOFF", woff2, woff},
        {"WOFF over Type 1", woff, type1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.better.preferenceOver(c.worse), std::optional<bool>(true)) << c.name;
        EXPECT_EQ(c.worse.preferenceOver(c.better), std::optional<bool>(false)) << c.name;
    }
    // TrueType outlines are no fact of their own: only CFF counts.
    const FormatFacts trueType = with([](FormatFacts& f) { f.isTrueType = true; });
    EXPECT_EQ(trueType.preferenceOver(plain), std::nullopt);
    EXPECT_EQ(plain.preferenceOver(plain), std::nullopt);
}

TEST(FontInfoLabel, UnknownIsLocalised)
{
    glyphora::testing::TranslationMarkers markers(
        std::vector<std::pair<std::string, std::string>>{{"font.format.unknown", "Unknown"}});
    EXPECT_EQ(info(FontExtension::otf, format(true, std::nullopt)).formatDescription(),
              glyphora::testing::TranslationMarkers::marker("font.format.unknown"));
}

TEST(FontInfoFacts, FeatureCountLeavesOutTheFacesOwnFigures)
{
    const std::unordered_set<FontFeature> three = {FontFeature::ligature(FontFeature::Ligature::commonLigatures),
                                                   FontFeature::figureSpacing(Spacing::monospacedFigures),
                                                   FontFeature::figureStyle(FigureStyle::liningFigures)};
    struct Case {
        std::optional<std::unordered_set<FontFeature>> features;
        std::optional<FontInfo::FigureInfo> figures;
        int count;
    };
    const std::vector<Case> cases = {
        {three, FontInfo::FigureInfo{Spacing::monospacedFigures, FigureStyle::liningFigures}, 1},
        {three, FontInfo::FigureInfo{Spacing::proportionalFigures, FigureStyle::liningFigures}, 2},
        {three, FontInfo::FigureInfo{Spacing::proportionalFigures, FigureStyle::traditionalFigures}, 3},
        {three, std::nullopt, 3},
        {std::nullopt, FontInfo::FigureInfo{Spacing::monospacedFigures, FigureStyle::liningFigures}, 0},
        {std::unordered_set<FontFeature>{}, std::nullopt, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info(FontExtension::otf, format(true, Outline::TrueType), c.features, c.figures).featureCount(),
                  c.count);
}

TEST(FontInfoFacts, VariableColourAndOpenTypeComeFromTheFormat)
{
    const FontInfo variableColour =
        info(FontExtension::ttf, format(true, Outline::TrueType, {TableType::OpenType}, {Display::variable, Display::color}));
    EXPECT_TRUE(variableColour.isVariable());
    EXPECT_TRUE(variableColour.isColor());
    EXPECT_TRUE(variableColour.hasOpenTypeTables());

    const FontInfo plain = info(FontExtension::ttf, format(true, Outline::TrueType, {TableType::AppleAdvancedTypography},
                                                           {Display::bitmap}));
    EXPECT_FALSE(plain.isVariable());
    EXPECT_FALSE(plain.isColor());
    EXPECT_FALSE(plain.hasOpenTypeTables());
}

TEST(FontInfoRank, PrefersCapableFormats)
{
    const FontFormat openTypeTT = format(true, Outline::TrueType, {TableType::OpenType});
    const FontFormat openTypeCFF = format(true, Outline::CompactFontFormat, {TableType::OpenType});
    const FontFormat variable = format(true, Outline::TrueType, {TableType::OpenType}, {Display::variable});
    const FontFormat colour = format(true, Outline::TrueType, {TableType::OpenType}, {Display::color});
    const FontFormat plainTT = format(true, Outline::TrueType);
    struct Case {
        std::string what;
        FontInfo info;
        int rank;
    };
    const std::vector<Case> cases = {
        {"static OpenType TT, 18 features", info(FontExtension::ttf, openTypeTT, features(18)), 243},
        {"with CFF outlines", info(FontExtension::otf, openTypeCFF, features(18)), 225},
        {"variable", info(FontExtension::ttf, variable, features(18)), 93},
        {"colour", info(FontExtension::ttf, colour, features(18)), 168},
        {"as WOFF2", info(FontExtension::woff2, openTypeTT, features(18)), 643},
        {"as WOFF", info(FontExtension::woff, openTypeTT, features(18)), 943},
        {"17 features", info(FontExtension::ttf, openTypeTT, features(17)), 243},
        {"5 features", info(FontExtension::ttf, openTypeTT, features(5)), 255},
        {"no features read", info(FontExtension::ttf, openTypeTT), 260},
        {"plain TrueType", info(FontExtension::ttf, plainTT), 296},
        {"no tables", info(FontExtension::woff, format(false, std::nullopt), features(18)), 999},
        {"unknown extension", info(std::nullopt, openTypeTT, features(18)), 243},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.info.formatRank(), c.rank) << c.what;
        EXPECT_EQ(c.info.formatScore(), c.rank) << c.what;
    }

    // The face's own figures are no features: they leave a rank as it is.
    std::unordered_set<FontFeature> withFigures = features(3);
    withFigures.insert(FontFeature::figureSpacing(Spacing::proportionalFigures));
    withFigures.insert(FontFeature::figureStyle(FigureStyle::traditionalFigures));
    EXPECT_EQ(info(FontExtension::ttf, openTypeTT, withFigures,
                   FontInfo::FigureInfo{Spacing::proportionalFigures, FigureStyle::traditionalFigures})
                  .formatRank(),
              info(FontExtension::ttf, openTypeTT, features(3)).formatRank());
}

TEST(FontExtensionCases, RawValuesAndFileKinds)
{
    struct Case {
        std::string text;
        std::optional<FontExtension> extension;
        std::optional<FontType> kind;
    };
    const std::vector<Case> cases = {
        {"otf", FontExtension::otf, FontType::otf},       {"ttf", FontExtension::ttf, FontType::ttf},
        {"ttc", FontExtension::ttc, FontType::ttc},       {"otc", FontExtension::otc, FontType::otc},
        {"dfont", FontExtension::dfont, FontType::dfont}, {"woff", FontExtension::woff, FontType::woff},
        {"woff2", FontExtension::woff2, FontType::woff2}, {"pfb", FontExtension::pfb, std::nullopt},
        {"pfa", FontExtension::pfa, std::nullopt},        {"t1", FontExtension::t1, std::nullopt},
        {"tt", FontExtension::tt, std::nullopt},          {"mrf", FontExtension::mrf, std::nullopt},
        {"", FontExtension::none, std::nullopt},          {"ttx", std::nullopt, std::nullopt},
        {"OTF", std::nullopt, std::nullopt},              {"woff3", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontExtension::fromRawValue(c.text), c.extension) << c.text;
        if (c.extension) {
            EXPECT_EQ(c.extension->rawValue(), c.text);
            EXPECT_EQ(c.extension->fontType(), c.kind) << c.text;
        }
    }
    ASSERT_EQ(FontExtension::allCases().size(), 22u);
    for (FontExtension extension : FontExtension::allCases())
        EXPECT_EQ(FontExtension::fromRawValue(extension.rawValue()), extension);
}

TEST(FontExtensionCases, FromAFilePath)
{
    const std::vector<std::pair<std::string, std::optional<FontExtension>>> cases = {
        {"/fonts/Sans.OTF", FontExtension::otf},  {"/fonts/Sans.Woff2", FontExtension::woff2},
        {"/fonts/Sans", FontExtension::none},     {"/fonts/archive.tar.gz", std::nullopt},
        {"/fonts/v1.2/Sans.ttf", FontExtension::ttf}, {"/fonts/.hidden", FontExtension::none},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FontExtension::fromPath(path), expected) << path;
}

TEST(BasicFontFormatValues, EqualByCaseAndPayload)
{
    using B = BasicFontFormat;
    EXPECT_NE(B{B::woff{1}}, B{B::woff{2}});
    EXPECT_EQ(B{B::woff{2}}, B{B::woff{2}});
    EXPECT_EQ(B{B::opentype{Outline::CompactFontFormat}}, B{B::opentype{Outline::CompactFontFormat}});
    EXPECT_NE(B{B::opentype{Outline::CompactFontFormat}}, B{B::opentype{Outline::TrueType}});
    EXPECT_NE(B{B::postscript{}}, B{B::truetype{}});

    const std::unordered_set<B> distinct = {B{B::woff{1}},         B{B::woff{2}},        B{B::woff{1}},
                                            B{B::opentype{Outline::TrueType}}, B{B::opentype{Outline::TrueType}},
                                            B{B::variable{}},      B{B::postscript{}},   B{B::truetype{}}};
    EXPECT_EQ(distinct.size(), 6u);
}

} // namespace
