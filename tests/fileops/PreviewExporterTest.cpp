#include "fileops/PreviewExporter.h"
#include "preview/RtfWriter.h"

#include "LocaleScope.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <regex>

using namespace glyphora;
using glyphora::testing::fixture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using PathKind = GlyphPath::Kind;
using PreviewType = PreviewExporter::ExportType;

FontFace previewFixtureFace() { return FontFace(fixture("fonts/GlyphoraTest-Regular.ttf")); }

// The process's C locale switched for the scope, as the program's toolkit
// switches it from the environment at start-up.
class CLocaleScope {
public:
    explicit CLocaleScope(const char* name)
        : variables_(glyphora::testing::LocaleScope::Variables{{"LC_ALL", std::string(name)}})
    {
        ok_ = std::setlocale(LC_ALL, "") != nullptr;
    }
    ~CLocaleScope() { std::setlocale(LC_ALL, "C"); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

    // Fails the test when the locale is missing or does not write a decimal
    // comma, so that a passing test really ran under it.
    static void expectDecimalComma(const CLocaleScope& scope)
    {
        ASSERT_TRUE(scope.ok_) << "the de_DE.UTF-8 locale is missing: run scripts/bootstrap";
        char probe[32];
        std::snprintf(probe, sizeof probe, "%f", 1.5);
        ASSERT_STREQ(probe, "1,500000");
    }

private:
    glyphora::testing::LocaleScope variables_;
    bool ok_ = false;
};

// The letter A of the fixture font is a rectangle from (50, 0) to (476, 574)
// in 1000 units per em.
const std::string goldenSVG =
    "<svg width=\"10.224\" height=\"13.776\" viewBox=\"50.0 -574.0 426.0 574.0\" "
    "xmlns=\"http://www.w3.org/2000/svg\">\n"
    "  <!--\n"
    "    Font: GlyphoraTestCafe-Regular\n"
    "    Character: U+0041 Latin Capital Letter A\n"
    "    Glyph: 2\n"
    "    Exported with: https://glyphora.app\n"
    "  -->\n"
    "  <path d=\"M50.000000 0.000000L50.000000 -574.000000L476.000000 -574.000000L476.000000 0.000000Z\" "
    "fill=\"rgb(255,127,0)\"></path>\n"
    "</svg>";

TEST(PreviewExporterSVG, OneGlyphGivesTheGoldenTextAlsoUnderADecimalCommaLocale)
{
    const FontFace face = previewFixtureFace();
    const unsigned glyph = *face.glyphForCharacter(U'A');
    DisplayTheme theme;
    theme.foreground = SRGBColor{1.0, 0.5, 0.0, 1};
    EXPECT_EQ(PreviewExporter::svg(face, U'A', glyph, 24, theme), goldenSVG);

    CLocaleScope german("de_DE.UTF-8");
    CLocaleScope::expectDecimalComma(german);
    EXPECT_EQ(PreviewExporter::svg(face, U'A', glyph, 24, theme), goldenSVG);
}

TEST(PreviewExporterSVG, VariantsOfTheGlyphText)
{
    const FontFace face = previewFixtureFace();
    const unsigned a = *face.glyphForCharacter(U'A');
    // A glyph without outline gives no SVG.
    EXPECT_EQ(PreviewExporter::svg(face, U' ', *face.glyphForCharacter(U' '), 24, {}), std::nullopt);
    EXPECT_EQ(PreviewExporter::svg(face, 0, face.glyphCount(), 24, {}), std::nullopt);

    // Without a foreground there is no fill attribute; a space stays before ">".
    const std::string plain = *PreviewExporter::svg(face, U'A', a, 24, {});
    EXPECT_THAT(plain, HasSubstr("Z\" ></path>"));
    // An unencoded glyph is labelled with a hyphen.
    EXPECT_THAT(*PreviewExporter::svg(face, 0, a, 24, {}), HasSubstr("\n    Character: -\n"));
    // The size follows the point size; the view box stays in font units.
    const std::string large = *PreviewExporter::svg(face, U'A', a, 100, {});
    EXPECT_THAT(large, HasSubstr("<svg width=\"42.6\" height=\"57.4\" viewBox=\"50.0 -574.0 426.0 574.0\""));
}

TEST(PreviewExporterSVG, CurvesAndHostileNamesAreWrittenSafely)
{
    GlyphPath path;
    path.elements = {{PathKind::move, {{{0, 0}}}},
                     {PathKind::quadratic, {{{10, 20}, {20, 0.5}}}},
                     {PathKind::cubic, {{{30, -1}, {40, 1}, {50, 0}}}},
                     {PathKind::close, {}}};
    path.bounds = {0, -1, 50, 20};
    PreviewExporter::SvgInput input;
    input.postScriptName = "Evil-->\n<script>alert(1)</script><!--";
    input.characterLabel = "-";
    input.unitsPerEm = 2048;
    input.pointSize = 12;
    const std::string text = PreviewExporter::svgText(path, input);
    EXPECT_THAT(text, HasSubstr("d=\"M0.000000 0.000000Q10.000000 -20.000000 20.000000 -0.500000"
                                "C30.000000 1.000000 40.000000 -1.000000 50.000000 0.000000Z\""));
    EXPECT_THAT(text, HasSubstr("viewBox=\"0.0 -20.0 50.0 21.0\""));
    // The name cannot end the comment or add lines: the text keeps nine lines
    // and a single comment.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_EQ(text.find("-->"), text.rfind("-->"));
    EXPECT_EQ(text.find("<!--"), text.rfind("<!--"));
}

TEST(PreviewExporterSVG, CharacterLabels)
{
    EXPECT_EQ(PreviewExporter::characterLabel(0), "-");
    EXPECT_EQ(PreviewExporter::characterLabel(U'A'), "U+0041 Latin Capital Letter A");
    EXPECT_EQ(PreviewExporter::characterLabel(0x1F600), "U+1F600 Grinning Face");
    // No name: the space stays.
    EXPECT_EQ(PreviewExporter::characterLabel(0x0378), "U+0378 ");
}

// The media box and the cross-reference offsets of a PDF file.
struct ReadPdf {
    std::string text;
    std::vector<double> mediaBox;
    bool offsetsPointAtObjects = false;
};

ReadPdf readPdf(const std::vector<std::uint8_t>& bytes)
{
    ReadPdf read;
    read.text.assign(bytes.begin(), bytes.end());
    std::smatch match;
    if (std::regex_search(read.text, match, std::regex(R"(/MediaBox \[([^\]]*)\])"))) {
        std::istringstream numbers(match[1].str());
        for (double value; numbers >> value;)
            read.mediaBox.push_back(value);
    }
    const auto xref = read.text.find("\nxref\n") + 1;
    const auto startxref = read.text.rfind("startxref\n");
    read.offsetsPointAtObjects = xref != std::string::npos && startxref != std::string::npos &&
                                 std::stoul(read.text.substr(startxref + 10)) == xref;
    std::istringstream table(read.text.substr(xref + 5));
    int first = 0, count = 0;
    table >> first >> count;
    for (int i = 0; i < count; ++i) {
        std::string offset, generation, kind;
        table >> offset >> generation >> kind;
        if (kind == "n" &&
            read.text.compare(std::stoul(offset), std::to_string(i).size() + 6, std::to_string(i) + " 0 obj") != 0)
            read.offsetsPointAtObjects = false;
    }
    return read;
}

TEST(PreviewExporterPDF, OnePageAsLargeAsTheGlyphFilledWithTheForeground)
{
    const FontFace face = previewFixtureFace();
    const unsigned a = *face.glyphForCharacter(U'A');

    const auto black = PreviewExporter::glyphPDF(face, a, 100, {});
    ASSERT_TRUE(black.has_value());
    const ReadPdf read = readPdf(*black);
    EXPECT_EQ(read.text.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_THAT(read.mediaBox, ElementsAre(5, 0, 47.6, 57.4));
    EXPECT_TRUE(read.offsetsPointAtObjects);
    EXPECT_THAT(read.text, HasSubstr("0 0 0 rg\n5 0 m\n5 57.4 l\n47.6 57.4 l\n47.6 0 l\nh\nf"));
    EXPECT_THAT(read.text, HasSubstr("/Type /Page "));

    DisplayTheme theme;
    theme.foreground = SRGBColor{1, 0.5, 0.25, 1};
    CLocaleScope german("de_DE.UTF-8");
    CLocaleScope::expectDecimalComma(german);
    const ReadPdf coloured = readPdf(*PreviewExporter::glyphPDF(face, a, 100, theme));
    EXPECT_THAT(coloured.text, HasSubstr("1 0.5 0.25 rg\n"));
    EXPECT_THAT(coloured.mediaBox, ElementsAre(5, 0, 47.6, 57.4));

    EXPECT_EQ(PreviewExporter::glyphPDF(face, *face.glyphForCharacter(U' '), 100, {}), std::nullopt);
}

TEST(PreviewExporterRTF, TextBlockGivesTheGoldenDocumentAlsoUnderADecimalCommaLocale)
{
    const FontFace face = previewFixtureFace();
    const std::string content = "Caf\xC3\xA9 {one}\\two\n\xF0\x9F\x98\x80 end";
    RtfAttributes block;
    // Replaced by the face's name and the theme's colour.
    block.fontName = "Ignored";
    block.color = RtfColor{1, 1, 1};
    block.fontSize = 36.5;
    block.kerning = -0.5;
    block.paragraph = RtfParagraphStyle{1.5, 6, 12.25, RtfAlignment::center};
    DisplayTheme theme;
    theme.foreground = SRGBColor{0.2, 0.4, 0.6, 1};
    const std::string golden =
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset0 GlyphoraTestCafe-Regular;}}\n"
        "{\\colortbl;\\red51\\green102\\blue153;}\n"
        "\\pard\\qc\\fi245\\sa120\\sl360\\slmult1\\plain\\f0\\fs73\\expndtw-10\\cf1 "
        "Caf\\u233? \\{one\\}\\\\two\\par\n\\u-10179?\\u-8704? end}";
    const std::string written = PreviewExporter::rtf(face, content, block, theme);
    EXPECT_EQ(written, golden);

    // The program's own reader takes back the text and what the export set.
    const auto read = readRtf(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, content);
    EXPECT_EQ(read->first.fontName, "GlyphoraTestCafe-Regular");
    EXPECT_EQ(read->first.color, (RtfColor{0.2, 0.4, 0.6}));
    EXPECT_EQ(read->first.paragraph, block.paragraph);

    CLocaleScope german("de_DE.UTF-8");
    CLocaleScope::expectDecimalComma(german);
    EXPECT_EQ(PreviewExporter::rtf(face, content, block, theme), golden);
}

TEST(PreviewExporterRTF, ACharacterAtThePreviewSizeWithoutColour)
{
    const FontFace face = previewFixtureFace();
    EXPECT_EQ(PreviewExporter::characterRTF(face, "A", 24, {}),
              "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n"
              "{\\fonttbl{\\f0\\fnil\\fcharset0 GlyphoraTestCafe-Regular;}}\n"
              "\\pard\\plain\\f0\\fs48 A}");
}

TEST(PreviewExporterTypes, AltOffersRtfElsePdfAndSvg)
{
    EXPECT_THAT(PreviewExporter::exportTypes(true), ElementsAre(PreviewType::rtf));
    EXPECT_THAT(PreviewExporter::exportTypes(false), ElementsAre(PreviewType::pdf, PreviewType::svgPromise));
}

} // namespace
