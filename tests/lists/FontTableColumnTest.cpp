#include "lists/FontTableColumn.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <vector>
#include <string>

using namespace glyphora;

TEST(FontTableColumn, RawValuesAreTheCaseNamesInDeclarationOrderAndOnlyThoseMakeAKind)
{
    const char* names[] = {"activation", "name",     "postScriptName", "fontVariant", "weight",   "family",
                           "manufacturer", "designer", "fontType",     "version",     "location", "file",
                           "path",       "imported", "lastActivated",  "notes",       "quickCollection"};
    auto kinds = allFontTableColumns();
    ASSERT_EQ(kinds.size(), 17u);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(kinds[i]), i);
        EXPECT_EQ(rawValue(kinds[i]), names[i]);
        EXPECT_EQ(fontTableColumnFromRawValue(names[i]), kinds[i]);
    }
    for (const char* text : {"", "random", "Name", "name ", "quickcollection", "outline"})
        EXPECT_EQ(fontTableColumnFromRawValue(text), std::nullopt) << text;
}

TEST(FontTableColumn, EveryKindMakesAFreshColumnWithSaneBounds)
{
    std::set<std::string> titles;
    for (FontTableColumn kind : allFontTableColumns()) {
        FontTableColumnDefaults column = makeTableColumn(kind);
        SCOPED_TRACE(column.identifier);
        EXPECT_EQ(column.kind, kind);
        EXPECT_EQ(column.identifier, rawValue(kind));
        EXPECT_FALSE(column.title.empty());
        EXPECT_EQ(column.title, columnTitle(kind));
        EXPECT_FALSE(column.hidden);
        EXPECT_GT(column.minWidth, 0);
        EXPECT_LE(column.minWidth, column.width);
        EXPECT_LE(column.width, column.maxWidth);
        // A fixed column neither follows the table nor the user.
        if (column.minWidth == column.maxWidth)
            EXPECT_EQ(column.resizing, ColumnResizing::none);
        else
            EXPECT_TRUE(contains(column.resizing, ColumnResizing::autoresizing));
        titles.insert(column.title);
    }
    EXPECT_EQ(titles.size(), 17u) << "two columns share a menu title";
    EXPECT_EQ(makeTableColumn(FontTableColumn::postScriptName).title, "PostScript Name");
    EXPECT_EQ(makeTableColumn(FontTableColumn::lastActivated).title, "Last Activated");
    EXPECT_EQ(makeTableColumn(FontTableColumn::activation).headerImage, "bulletMiniOpenTemplate");
    EXPECT_EQ(makeTableColumn(FontTableColumn::fontType).headerImage, "kindMixedTemplate");
    EXPECT_EQ(makeTableColumn(FontTableColumn::quickCollection).headerImage, "collectionMiniTemplate");
    EXPECT_EQ(makeTableColumn(FontTableColumn::name).headerImage, "");
}

// The kind cell's icon: a row whose fonts share one format shows that
// format's icon (the stored format rank tells the format), a row of several
// formats or of none the mixed one; only the kind column has an icon.
TEST(FontTableColumn, TheKindCellShowsTheIconOfTheRowsOneFormatElseTheMixedOne)
{
    auto fontOfRank = [](int rank) {
        ManagedFont font;
        font.neutral = rank;
        return font;
    };
    struct Case {
        const char* what;
        std::vector<int> ranks;
        const char* light;
        const char* dark;
    };
    const Case cases[] = {
        {"PostScript Type 1", {999}, "kindPostScriptLight", "kindPostScriptDark"},
        {"OpenType with CFF outlines", {150}, "kindOpenTypeLight", "kindOpenTypeDark"},
        {"OpenType with TrueType outlines", {150 + 18}, "kindTrueTypeLight", "kindTrueTypeDark"},
        {"plain TrueType", {150 + 36 + 18}, "kindTrueTypeLight", "kindTrueTypeDark"},
        {"variable", {17}, "kindVarLight", "kindVarDark"},
        {"WOFF", {750}, "kindWoffLight", "kindWoffDark"},
        {"two faces of one format", {999, 999}, "kindPostScriptLight", "kindPostScriptDark"},
        // Alike to the eye, yet two formats.
        {"TrueType and TrueType-flavoured OpenType", {150 + 18, 150 + 36 + 18}, "kindMixedLight", "kindMixedDark"},
        {"CFF and TrueType outlines", {150, 150 + 18}, "kindMixedLight", "kindMixedDark"},
        {"WOFF and WOFF2", {750, 450}, "kindMixedLight", "kindMixedDark"},
        {"no fonts", {}, "kindMixedLight", "kindMixedDark"},
    };
    for (const Case& c : cases) {
        std::vector<ManagedFont> fonts;
        for (int rank : c.ranks)
            fonts.push_back(fontOfRank(rank));
        EXPECT_EQ(rowKindIcon(fonts, false).name, c.light) << c.what;
        EXPECT_EQ(rowKindIcon(fonts, true).name, c.dark) << c.what;
    }

    const OutlineRepo::Item item{"font", fontOfRank(999), Tag::all(), std::nullopt};
    for (FontTableColumn kind : allFontTableColumns()) {
        const auto icon = cellIcon(kind, item, false);
        if (kind == FontTableColumn::fontType)
            EXPECT_EQ(icon, rowKindIcon(std::span(&item.managed, 1), false));
        else
            EXPECT_EQ(icon, std::nullopt) << rawValue(kind);
    }
}
