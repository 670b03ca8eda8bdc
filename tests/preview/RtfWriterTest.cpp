// Rich text out and back: what the writer puts into a document, what the
// bounded reader takes from the first character, and hostile input.

#include "preview/RtfWriter.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(RtfWriterTest, WritesAttributesAndEscapedText)
{
    RtfAttributes attributes;
    attributes.fontName = "Test Sans{}";
    attributes.fontSize = 25.5;
    attributes.kerning = -2;
    attributes.paragraph = RtfParagraphStyle{1.2, 10, 20, RtfAlignment::center};
    attributes.color = RtfColor{1, 0, 0.5};
    const std::string rtf = writeRtf("a{b}\\c\n\u00e9\U0001F600", attributes);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    for (const char* part : {"\\uc1", "\\f0\\fnil\\fcharset0 Test Sans\\{\\};", "\\red255\\green0\\blue128;", "\\qc",
                             "\\fi400", "\\sa200", "\\sl288\\slmult1", "\\fs51", "\\expndtw-40", "\\cf1", "a\\{b\\}\\\\c\\par",
                             "\\u233?", "\\u-10179?\\u-8704?"})
        EXPECT_NE(rtf.find(part), std::string::npos) << part << " in " << rtf;
    for (unsigned char c : rtf)
        EXPECT_LT(c, 0x80) << "RTF output is 7-bit";
}

TEST(RtfWriterTest, RoundTripsItsOwnOutput)
{
    struct Case {
        RtfAlignment alignment;
        std::string text;
        std::optional<RtfColor> color;
    };
    // Colours of whole steps of 255, which the table writes exactly; each
    // component on its own once.
    for (const auto& c : std::vector<Case>{{RtfAlignment::natural, "Hello", std::nullopt},
                                           {RtfAlignment::left, "Line one\nLine two", RtfColor{1, 0, 0}},
                                           {RtfAlignment::right, "\u00a0\u2014 \U0001F600", RtfColor{0, 1, 0}},
                                           {RtfAlignment::justified, "tab\there", RtfColor{0, 0, 1}}}) {
        RtfAttributes attributes;
        attributes.fontName = "Fixture Sans";
        attributes.fontSize = 48;
        attributes.kerning = 1.5;
        attributes.paragraph = RtfParagraphStyle{1.5, 12, 8, c.alignment};
        attributes.color = c.color;
        auto read = readRtf(writeRtf(c.text, attributes));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, c.text);
        EXPECT_EQ(read->first, attributes);
    }
}

TEST(RtfWriterTest, ReadsForeignDocuments)
{
    // Hex escapes in Windows-1252, \uc skipping, destinations to skip, the
    // font of the first character and points from the default size.
    auto read = readRtf("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1 Other;}{\\*\\generator x;}"
                        "{\\info{\\title T}}\\f1\\fs1400\\expnd-80 \\'93Hi\\'94 \\uc2\\u8364 ab\\emdash\\par x}");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "\u201cHi\u201d \u20ac\u2014\nx");
    EXPECT_EQ(read->first.fontName, "Other");
    EXPECT_EQ(read->first.fontSize, 700);
    EXPECT_EQ(read->first.kerning, -20);
    ASSERT_TRUE(read->first.paragraph);
    EXPECT_EQ(read->first.paragraph->lineHeightMultiple, 0) << "no multiple set";

    auto plain = readRtf("{\\rtf1 Hello}");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->first.fontSize, 12);
    EXPECT_FALSE(plain->first.kerning);
}

TEST(RtfWriterTest, RefusesOrBoundsHostileInput)
{
    EXPECT_FALSE(readRtf("plain text"));
    EXPECT_FALSE(readRtf(""));
    EXPECT_FALSE(readRtf("{\\rtf1 " + std::string(70, '{') + "x" + std::string(70, '}') + "}"));
    EXPECT_FALSE(readRtf("{\\rtf1 " + std::string(kMaxRtfBytes, 'a') + "}"));
    for (const char* text : {"{\\rtf1 \\", "{\\rtf1 \\'9", "{\\rtf1 \\bin999999999 x}", "{\\rtf1 \\u-99999999999999 x",
                             "{\\rtf1 \\ud83d}", "{\\rtf1 \\fs-5 \\fs99999999999 x}", "{\\rtf1 }}}}} x",
                             "{\\rtf1 {\\colortbl;\\red999;} \\cf99999 x}"}) {
        auto read = readRtf(text);
        ASSERT_TRUE(read) << text;
    }
    auto lone = readRtf("{\\rtf1 \\u-10179?x}");
    ASSERT_TRUE(lone);
    EXPECT_EQ(lone->text, "\uFFFDx") << "a lone surrogate becomes U+FFFD";
}
