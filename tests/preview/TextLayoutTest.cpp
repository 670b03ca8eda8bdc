// Text blocks and layouts: the clamping construction, identity, the keyed
// encoding, and the built-in layouts' shape.

#include "preview/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <set>

using namespace glyphora;

TEST(TextBlockTest, ConstructionBringsNumbersIntoRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TextBlock::Values in;
        double size, lineHeight, tracking, spacing, indent;
        std::int64_t columns;
    };
    const Case cases[] = {
        {{}, 15, 1.2, 0, 10, 0, 1},
        {{.size = 700}, 600, 1.2, 0, 10, 0, 1},
        {{.size = 4}, 8, 1.2, 0, 10, 0, 1},
        {{.size = nan}, 8, 1.2, 0, 10, 0, 1},
        {{.size = inf}, 600, 1.2, 0, 10, 0, 1},
        {{.lineHeight = 0}, 15, 1.0, 0, 10, 0, 1},
        {{.lineHeight = 0.05}, 15, 0.1, 0, 10, 0, 1},
        {{.lineHeight = 9}, 15, 3, 0, 10, 0, 1},
        {{.lineHeight = nan}, 15, 0.1, 0, 10, 0, 1},
        {{.tracking = -20}, 15, 1.2, -10, 10, 0, 1},
        {{.tracking = nan}, 15, 1.2, -10, 10, 0, 1},
        {{.tracking = 51}, 15, 1.2, 50, 10, 0, 1},
        {{.paragraphSpacing = -1, .firstLineIndent = 101}, 15, 1.2, 0, 0, 100, 1},
        {{.paragraphSpacing = nan, .firstLineIndent = nan}, 15, 1.2, 0, 0, 0, 1},
        {{.columns = 0}, 15, 1.2, 0, 10, 0, 1},
        {{.columns = 5}, 15, 1.2, 0, 10, 0, 3},
        {{.columns = INT64_MIN}, 15, 1.2, 0, 10, 0, 1},
    };
    for (const auto& c : cases) {
        TextBlock b = TextBlock::make(c.in);
        EXPECT_EQ(b.size, c.size);
        EXPECT_DOUBLE_EQ(b.lineHeight, c.lineHeight);
        EXPECT_EQ(b.tracking, c.tracking);
        EXPECT_EQ(b.paragraphSpacing, c.spacing);
        EXPECT_EQ(b.firstLineIndent, c.indent);
        EXPECT_EQ(b.columns, c.columns);
    }
    EXPECT_EQ(TextBlock::make({}), TextBlock::defaultBlock());
}

TEST(TextBlockTest, EqualityAndIdentity)
{
    TextBlock a = TextBlock::defaultBlock();
    a.size = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(a == a) << "a block holding NaN is never equal";

    TextLayout::ID custom{"_glBook", std::nullopt, std::nullopt};
    EXPECT_EQ(custom, TextLayout::book().id) << "identity is the name alone";
    EXPECT_FALSE((TextLayout{custom, {}} == TextLayout::book())) << "layouts compare their blocks too";
}

TEST(TextBlockTest, RawValuesAreExact)
{
    std::vector<std::string> names;
    for (auto align : allAlignments())
        names.emplace_back(rawValue(align));
    EXPECT_EQ(names, (std::vector<std::string>{"natural", "left", "center", "right", "justified"}));
    EXPECT_EQ(alignmentFromRaw("center"), TextBlock::Alignment::center);
    EXPECT_FALSE(alignmentFromRaw("Center"));
    EXPECT_EQ(lineBreakFromRaw("clip"), TextBlock::LineBreak::clip);
    EXPECT_FALSE(lineBreakFromRaw("Clip"));
    EXPECT_EQ(alignmentTitle(TextBlock::Alignment::justified), "Justified");
}

TEST(TextBlockTest, KeyedEncodingRoundTripsAndNeedsEveryKey)
{
    TextBlock block = TextBlock::make({.content = "Hi", .size = 20, .columns = 2, .align = TextBlock::Alignment::right,
                                       .lineBreak = TextBlock::LineBreak::clip});
    nlohmann::json json = encodeTextBlock(block);
    EXPECT_EQ(json.size(), 9u);
    EXPECT_EQ(json["align"], "right");
    EXPECT_TRUE(json["columns"].is_number_integer());
    EXPECT_EQ(decodeTextBlock(json), block);
    // The keys are written in the block's order, not sorted.
    std::vector<std::string> keys;
    const nlohmann::ordered_json ordered = encodeTextBlock(block);
    for (const auto& [key, value] : ordered.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"content", "size", "lineHeight", "tracking", "paragraphSpacing",
                                              "firstLineIndent", "columns", "align", "lineBreak"}));

    nlohmann::json seven = json;
    seven["columns"] = 7;
    ASSERT_TRUE(decodeTextBlock(seven));
    EXPECT_EQ(decodeTextBlock(seven)->columns, 7) << "decoding takes values as they are";

    for (const char* key : {"content", "size", "lineHeight", "tracking", "paragraphSpacing", "firstLineIndent",
                            "columns", "align", "lineBreak"}) {
        nlohmann::json missing = json;
        missing.erase(key);
        EXPECT_FALSE(decodeTextBlock(missing)) << key;
    }
    for (auto [key, value] : std::vector<std::pair<const char*, nlohmann::json>>{
             {"align", "Center"}, {"lineBreak", "none"}, {"size", "15"}, {"columns", 2.5}, {"content", 3}}) {
        nlohmann::json bad = json;
        bad[key] = value;
        EXPECT_FALSE(decodeTextBlock(bad)) << key;
    }
    EXPECT_FALSE(decodeTextBlock(nlohmann::json::array()));
}

// The long prose blocks of the built-in layouts run to about the lengths
// they are written for (in characters), in their number of paragraphs.
TEST(TextLayoutTest, TheProseBlocksHaveTheirLengthsAndParagraphs)
{
    struct Case {
        const char* name;
        const TextLayout& layout;
        std::size_t block;
        std::size_t characters;
        std::size_t paragraphs;
    };
    const Case cases[] = {
        {"Book fables", TextLayout::book(), 0, 3227, 5},
        {"Columns filler", TextLayout::columns(), 0, 3187, 5},
        {"Magazine body", TextLayout::magazine(), 2, 2396, 5},
        {"Article first body", TextLayout::article(), 6, 1426, 3},
        {"Article second body", TextLayout::article(), 8, 1061, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.layout.blocks.size(), c.block);
        const std::string& text = c.layout.blocks[c.block].content;
        // Characters, not bytes: UTF-8 lead bytes only.
        const auto characters = static_cast<std::size_t>(
            std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
        EXPECT_NEAR(double(characters), double(c.characters), c.characters * 0.01);
        EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '\n')) + 1, c.paragraphs);
    }
}

TEST(TextLayoutTest, BuiltInLayouts)
{
    std::vector<std::string> names;
    for (const auto& layout : TextLayout::builtInLayouts())
        names.push_back(layout.id.name);
    EXPECT_EQ(names, (std::vector<std::string>{"_glBook", "_glTwoCol", "_glMagazine", "_glQuote", "_glCharacters",
                                               "_glWaterfall", "_glLogo", "_glManifesto", "_glArticle",
                                               "_glHierarchy"}));
    for (const auto& layout : TextLayout::primaryLayouts())
        EXPECT_TRUE(layout.id.icon) << layout.id.name;
    for (const auto& layout : TextLayout::secondaryLayouts())
        EXPECT_FALSE(layout.id.icon) << layout.id.name;
    EXPECT_EQ(TextLayout::hierarchy().id.userFriendlyName, "Hierarchy");
    EXPECT_EQ(TextLayout::columns().id.userFriendlyName, "Columns");

    // Only Waterfall and the two rotation blocks of Characters clip.
    std::set<std::string> clipping;
    for (const auto& layout : TextLayout::builtInLayouts())
        for (const auto& block : layout.blocks)
            if (block.lineBreak == TextBlock::LineBreak::clip)
                clipping.insert(layout.id.name);
    EXPECT_EQ(clipping, (std::set<std::string>{"_glCharacters", "_glWaterfall"}));

    const auto& characters = TextLayout::characters().blocks;
    ASSERT_EQ(characters.size(), 9u);
    EXPECT_EQ(characters[0].content, "UPPERCASE");
    EXPECT_EQ(characters[4].content, "NUMERALS & PUNCTUATION");
    EXPECT_EQ(characters[7].content.size(), 701u);
    EXPECT_EQ(characters[7].content.substr(27, 26), "bcdefghijklmnopqrstuvwxyza");

    EXPECT_EQ(textLayoutPangram().size(), 216u);
    EXPECT_EQ(TextLayout::waterfall().blocks.size(), 11u);
    EXPECT_EQ(TextLayout::waterfall().blocks.front().size, 144);
    EXPECT_EQ(TextLayout::hierarchy().blocks[10].content.size(), 222u);
    EXPECT_EQ(TextLayout::logo().blocks[1].content, "Design \u2022 Type \u2022\u00a0Print");

    const auto& columns = TextLayout::columns().blocks.at(0);
    EXPECT_EQ(columns.columns, 2);
    EXPECT_EQ(columns.align, TextBlock::Alignment::justified);
    EXPECT_EQ(columns.firstLineIndent, 20);
    EXPECT_EQ(columns.paragraphSpacing, 0);

    EXPECT_EQ(TextLayout::newLayoutTemplate().id.name, "My Layout");
    EXPECT_EQ(TextLayout::newLayoutTemplate().blocks.at(0).content, "A quick brown fox jumps over the lazy dog.");
    EXPECT_TRUE(TextLayout::empty().blocks.empty());
}
