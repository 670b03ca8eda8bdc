// The block settings editor's model: typed values brought into range, the
// line height in points and its text, drags over a row, and the publisher.

#include "preview/TextBlockModel.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(TextBlockModelTest, TypedValuesAreClampedOrRefused)
{
    using F = TextBlockModel::Field;
    struct Case {
        F field;
        const char* typed;
        bool accepted;
        double stored;
    };
    const Case cases[] = {
        {F::size, "1000", true, 600},      {F::size, "4", true, 8},          {F::lineHeight, "4", true, 3.0},
        {F::lineHeight, "0.05", true, 0.1}, {F::tracking, "-20", true, -10}, {F::tracking, "12.5", true, 12.5},
        {F::paragraphSpacing, "-3", true, 0}, {F::firstLineIndent, "250", true, 100},
        {F::size, "12pt", false, 15},      {F::size, "", false, 15},         {F::size, "nan", false, 15},
    };
    for (const auto& c : cases) {
        TextBlockModel model(TextBlock::defaultBlock(), {}, "en_US");
        EXPECT_EQ(model.setTypedValue(c.field, c.typed), c.accepted) << c.typed;
        if (c.accepted)
            EXPECT_DOUBLE_EQ(model.value(c.field), c.stored) << c.typed;
        else
            EXPECT_EQ(model.block(), TextBlock::defaultBlock()) << c.typed;
    }
}

TEST(TextBlockModelTest, LineHeightPointsAndText)
{
    TextBlock block = TextBlock::defaultBlock();
    block.size = 10;
    block.lineHeight = 1.5;
    TextBlockModel model(block, {0.8, 0.2, 0}, "en_US");
    EXPECT_DOUBLE_EQ(model.lineHeightPoints(), 15);
    EXPECT_EQ(model.lineHeightText(), "15.0");

    // Halves round away from zero; the leading is added once, unscaled.
    block.size = 25;
    block.lineHeight = 1.0;
    TextBlockModel rounded(block, {0.75, 0.25, 0.02}, "en_US");
    // 18.75 → 19, 6.25 → 6, 0.5 → 1.
    EXPECT_DOUBLE_EQ(rounded.lineHeightPoints(), 26);

    block.size = 600;
    block.lineHeight = 3.0;
    TextBlockModel large(block, {0.8, 0.2, 0}, "en_US");
    EXPECT_EQ(large.lineHeightText(), "1,800");

    TextBlockModel german(TextBlock::make({.size = 10, .lineHeight = 1.5}), {0.8, 0.2, 0}, "de_DE");
    EXPECT_EQ(german.lineHeightText(), "15,0");
}

TEST(TextBlockModelTest, EveryChangePublishesAWholeBlock)
{
    TextBlockModel model(TextBlock::defaultBlock(), {0.8, 0.2, 0}, "en_US");
    std::vector<TextBlock> published;
    auto subscription = model.publisher().subscribe([&](const TextBlock& block) { published.push_back(block); });
    model.setValue(TextBlockModel::Field::size, 30);
    model.setWrapLines(false);
    model.setColumns(7);
    model.setAlignment(TextBlock::Alignment::center);
    model.setContent("Hi");
    model.setValue(TextBlockModel::Field::size, 30); // unchanged: no publication
    ASSERT_EQ(published.size(), 5u);
    EXPECT_EQ(published[0].size, 30);
    EXPECT_EQ(published[1].lineBreak, TextBlock::LineBreak::clip);
    EXPECT_EQ(published[2].columns, 3);
    EXPECT_EQ(published[4].content, "Hi");
    EXPECT_EQ(published[4].align, TextBlock::Alignment::center);
    EXPECT_EQ(model.valueText(TextBlockModel::Field::size), "30");
}

TEST(TextBlockModelTest, DragsSweepTheRange)
{
    using F = TextBlockModel::Field;
    EXPECT_DOUBLE_EQ(TextBlockModel::draggedValue(F::size, 8, 592), 600);
    EXPECT_DOUBLE_EQ(TextBlockModel::draggedValue(F::size, 8, 296), 69); // geometric middle of 8…600
    EXPECT_DOUBLE_EQ(TextBlockModel::draggedValue(F::lineHeight, 1.0, 40), 1.3);
    EXPECT_DOUBLE_EQ(TextBlockModel::draggedValue(F::tracking, 0, -1000), -10);
}
