#include "StoreTestSupport.h"
#include "storage/repos/FeatureStorage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace glyphora;
using namespace glyphora::testing;
using Names = std::vector<std::string>;
using Format = FontFormat;

namespace {

FontInfo::FigureInfo figures(FontFeature::FigureSpacing spacing, FontFeature::FigureStyle style)
{
    FontInfo::FigureInfo info;
    info.spacing = spacing;
    info.style = style;
    return info;
}

// The first `ordered` keys in this order, the rest in any order.
void expectKeys(Names actual, const Names& ordered, Names unordered)
{
    ASSERT_GE(actual.size(), ordered.size());
    EXPECT_EQ(Names(actual.begin(), actual.begin() + static_cast<long>(ordered.size())), ordered);
    Names rest(actual.begin() + static_cast<long>(ordered.size()), actual.end());
    std::sort(rest.begin(), rest.end());
    std::sort(unordered.begin(), unordered.end());
    EXPECT_EQ(rest, unordered);
}

} // namespace

TEST(FeatureStorage, KeysOfAFaceFollowItsFormatAndFeatures)
{
    using Spacing = FontFeature::FigureSpacing;
    using Style = FontFeature::FigureStyle;

    FontInfo type1;
    type1.ext = FontExtension::pfb;
    type1.figures = figures(Spacing::proportionalFigures, Style::liningFigures);
    expectKeys(FeatureStorage::featureNames(type1), {"Type1"}, {"proportionalFigures", "liningFigures"});

    FontInfo woff2;
    woff2.ext = FontExtension::woff2;
    woff2.format.hasTables = true;
    woff2.format.outline = Format::Outline::CompactFontFormat;
    woff2.format.tableTypes = {Format::TableType::OpenType};
    woff2.format.featureTypes = {Format::FeatureType::OpenType};
    woff2.features = std::unordered_set<FontFeature>{FontFeature::ligature(FontFeature::Ligature::commonLigatures)};
    expectKeys(FeatureStorage::featureNames(woff2), {"Woff2", "layoutFeatures", "CompactFontFormat", "OpenType"},
               {"commonLigatures"});

    // A layout table with nothing extracted from it still has layout features.
    FontInfo gsubOnly;
    gsubOnly.ext = FontExtension::ttf;
    gsubOnly.format.hasTables = true;
    gsubOnly.format.outline = Format::Outline::TrueType;
    gsubOnly.format.tableTypes = {Format::TableType::OpenType};
    gsubOnly.format.featureTypes = {Format::FeatureType::OpenType};
    gsubOnly.features = std::unordered_set<FontFeature>{};
    expectKeys(FeatureStorage::featureNames(gsubOnly), {"layoutFeatures", "TrueType", "OpenType"}, {});

    // Tables common to both families: no table family, no layout features.
    FontInfo plain;
    plain.ext = FontExtension::ttf;
    plain.format.hasTables = true;
    plain.format.outline = Format::Outline::TrueType;
    expectKeys(FeatureStorage::featureNames(plain), {"TrueType"}, {});

    // A figure key the features already hold is not repeated; displays are listed.
    FontInfo colour = gsubOnly;
    colour.format.display = {Format::Display::color, Format::Display::variable};
    colour.features = std::unordered_set<FontFeature>{FontFeature::figureSpacing(Spacing::monospacedFigures)};
    colour.figures = figures(Spacing::monospacedFigures, Style::traditionalFigures);
    expectKeys(FeatureStorage::featureNames(colour), {"layoutFeatures", "TrueType", "OpenType"},
               {"colorDisplay", "variableDisplay", "monospacedFigures", "traditionalFigures"});
}

TEST(FeatureStorage, FormatKeysAreTheElevenInTheirOrder)
{
    EXPECT_EQ(FeatureStorage::formatKeys(),
              (Names{"TrueType", "CompactFontFormat", "OpenType", "AppleAdvancedTypography", "bitmapDisplay",
                     "colorDisplay", "variableDisplay", "Type1", "Woff", "Woff2", "layoutFeatures"}));
}

TEST(FeatureStorage, CountsTheTypographicFeaturesOfAStoredFont)
{
    auto db = scratchDatabase();
    FeatureRepo repo(db);
    auto storeFont = [&](const std::string& id, const Names& keys) {
        ManagedFont font;
        font.id = id;
        db->write([&] {
            db->add(font);
            for (const auto& record : repo.features(keys))
                db->appendToList(ManagedFont::features, font.key, record.key);
        });
        return font;
    };
    FeatureStorage storage(repo);

    struct Case {
        Names keys;
        int count;
    };
    const Case cases[] = {
        {{"OpenType", "TrueType", "layoutFeatures", "commonLigatures", "proportionalFigures", "liningFigures"}, 1},
        {{}, 0},
        {{"Type1", "proportionalFigures", "monospacedFigures", "smallCaps"}, 2}, // one spacing key taken away
        {{"Woff", "Woff2", "colorDisplay", "traditionalFigures", "liningFigures", "ordinals", "superiors"}, 3},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto font = storeFont("f" + std::to_string(n++), c.keys);
        EXPECT_EQ(storage.featureCount(font), c.count) << ::testing::PrintToString(c.keys);
    }

    // The stored keys of a face count what its facts count.
    FontInfo info;
    info.format.hasTables = true;
    info.format.outline = Format::Outline::TrueType;
    info.format.tableTypes = {Format::TableType::OpenType};
    info.format.featureTypes = {Format::FeatureType::OpenType};
    info.features = std::unordered_set<FontFeature>{
        FontFeature::ligature(FontFeature::Ligature::commonLigatures),
        FontFeature::fraction(FontFeature::Fraction::diagonalFractions),
        FontFeature::figureStyle(FontFeature::FigureStyle::traditionalFigures)};
    info.figures = figures(FontFeature::FigureSpacing::proportionalFigures, FontFeature::FigureStyle::liningFigures);
    auto font = storeFont("facts", FeatureStorage::featureNames(info));
    EXPECT_EQ(storage.featureCount(font), info.featureCount());
}
