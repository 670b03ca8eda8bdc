// Text blocks on the clipboard: our own payload, rich text and plain text,
// each read back within the limits, and hostile payloads refused.

#include "preview/TextBlockPasteboard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace glyphora;
namespace pb = glyphora::TextBlockPasteboard;

TEST(TextBlockPasteboardTest, PrivatePayloadRoundTripsAndIsClamped)
{
    pb::Payload payload{"font-1", TextBlock::make({.content = "Hi\n---", .size = 40, .columns = 2,
                                                   .align = TextBlock::Alignment::center})};
    EXPECT_EQ(pb::readPrivate(pb::writePrivate(payload)), payload);

    nlohmann::json root = nlohmann::json::parse(pb::writePrivate(payload));
    root.erase("fontID");
    auto withoutFont = pb::readPrivate(root.dump());
    ASSERT_TRUE(withoutFont);
    EXPECT_FALSE(withoutFont->fontID);

    struct Case {
        const char* key;
        nlohmann::json value;
        double size;
        std::int64_t columns;
    };
    for (const auto& c : {Case{"size", 1e300, 600, 2}, Case{"size", -5, 8, 2}, Case{"columns", 1000000000, 40, 3},
                          Case{"columns", -4, 40, 1}}) {
        nlohmann::json changed = nlohmann::json::parse(pb::writePrivate(payload));
        changed["block"][c.key] = c.value;
        auto read = pb::readPrivate(changed.dump());
        ASSERT_TRUE(read) << c.key;
        EXPECT_EQ(read->block.size, c.size);
        EXPECT_EQ(read->block.columns, c.columns);
    }
}

TEST(TextBlockPasteboardTest, PrivatePayloadRefusals)
{
    const std::string good = pb::writePrivate({"f", TextBlock::make({.content = "x"})});
    nlohmann::json noColumns = nlohmann::json::parse(good);
    noColumns["block"].erase("columns");
    nlohmann::json numericFont = nlohmann::json::parse(good);
    numericFont["fontID"] = 3;
    for (const std::string& data :
         {std::string("not json"), std::string("[]"), std::string("{}"), noColumns.dump(), numericFont.dump(),
          // A size beyond a double's range is refused by the JSON reader itself.
          std::string("{\"block\": {\"content\": \"x\", \"size\": 1e999, \"lineHeight\": 1, \"tracking\": 0, "
                      "\"paragraphSpacing\": 0, \"firstLineIndent\": 0, \"columns\": 1, \"align\": \"left\", "
                      "\"lineBreak\": \"wrap\"}}"),
          good + std::string(pb::kMaxPayloadBytes, ' '), std::string(100000, '[')})
        EXPECT_FALSE(pb::readPrivate(data)) << data.substr(0, 80);
}

// Any program can put these on the clipboard: a list nested 100,000 deep (the
// parse and the re-serialising of each element used to recurse once per
// level), a list of a million empty objects, and lists whose elements are
// refused, each read as nothing.
TEST(TextBlockPasteboardTest, HostilePayloadListsAreRefused)
{
    const std::string good = pb::writePrivate({"f", TextBlock::make({.content = "x"})});
    std::string manyObjects = "[";
    for (int i = 0; i < 1000000; ++i)
        manyObjects += i ? ",{}" : "{}";
    manyObjects += "]";
    struct Case {
        const char* name;
        std::string data;
    };
    for (const auto& c : {Case{"deep list", std::string(100000, '[') + std::string(100000, ']')},
                          Case{"deep element", "[" + std::string(50000, '[') + std::string(50000, ']') + "]"},
                          Case{"deep block", "[{\"block\": " + std::string(1000, '[') + std::string(1000, ']') + "}]"},
                          Case{"many objects", manyObjects},
                          Case{"one bad element", "[" + good + ",{}]"},
                          Case{"too many blocks", "[" + [&] {
                                   std::string list = good;
                                   for (std::size_t i = 0; i < pb::kMaxBlocks; ++i)
                                       list += "," + good;
                                   return list;
                               }() + "]"}})
        EXPECT_FALSE(pb::readPrivateList(c.data)) << c.name;

    const std::string two = "[" + good + "," + good + "]";
    auto read = pb::readPrivateList(two);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 2u);
}

TEST(TextBlockPasteboardTest, RichAndPlainText)
{
    auto plain = pb::readPlain("Hello");
    EXPECT_EQ(plain.block, TextBlock::make({.content = "Hello"}));
    EXPECT_FALSE(plain.fontID);

    TextBlock block = TextBlock::make({.content = "Line\nNext", .size = 48, .lineHeight = 1.5, .tracking = 2.5,
                                       .paragraphSpacing = 12, .firstLineIndent = 20, .columns = 3,
                                       .align = TextBlock::Alignment::justified,
                                       .lineBreak = TextBlock::LineBreak::clip});
    auto read = pb::readRtf(pb::writeRtf(block, "Test Sans", RtfColor{1, 0, 0}));
    ASSERT_TRUE(read);
    TextBlock expected = block;
    expected.columns = 1;
    expected.lineBreak = TextBlock::LineBreak::wrap;
    EXPECT_EQ(read->block, expected);

    struct Case {
        const char* rtf;
        double size, tracking, lineHeight;
    };
    for (const auto& c : {Case{"{\\rtf1 \\fs1400 x}", 600, 0, 1}, Case{"{\\rtf1 \\fs8 x}", 8, 0, 1},
                          Case{"{\\rtf1 \\expndtw-400 x}", 12, -10, 1}, Case{"{\\rtf1 \\sl480\\slmult1 x}", 12, 0, 2}}) {
        auto payload = pb::readRtf(c.rtf);
        ASSERT_TRUE(payload) << c.rtf;
        EXPECT_EQ(payload->block.size, c.size) << c.rtf;
        EXPECT_EQ(payload->block.tracking, c.tracking) << c.rtf;
        EXPECT_EQ(payload->block.lineHeight, c.lineHeight) << c.rtf;
    }
    EXPECT_FALSE(pb::readRtf("Hello"));
}
