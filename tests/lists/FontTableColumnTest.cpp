#include "lists/FontTableColumn.h"

#include <gtest/gtest.h>

#include <set>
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
