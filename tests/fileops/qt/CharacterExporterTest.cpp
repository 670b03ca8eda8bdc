// One character's export: the formats offered with and without Alt and for a
// character without an outline, and the SVG file in the private folder.

#include "fileops/qt/CharacterExporter.h"

#include "foundation/TextHelpers.h"
#include "preview/CharacterExport.h"

#include "TestEnvironment.h"
#include "platform/facilities/fonts/FontFace.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace glyphora;

namespace {

CharacterExportRequest exportRequest(char32_t character, const std::string& text, const std::string& name)
{
    const auto path = glyphora::testing::fixture("fonts/GlyphoraTest-Regular.ttf");
    FontFace face(path);
    CharacterExportRequest request;
    request.fontFile = path;
    request.glyph = face.glyphForCharacter(character).value_or(0);
    request.scalar = character;
    request.stringValue = text;
    request.postScriptName = "../Evil--Name";
    request.characterName = name;
    request.pointSize = 72;
    return request;
}

} // namespace

TEST(CharacterExporterTest, FormatSets)
{
    auto letter = makeCharacterMimeData(exportRequest('A', "A", "LATIN CAPITAL LETTER A"), false);
    EXPECT_EQ(letter->formats(), (QStringList{"application/pdf", "image/svg+xml", "text/uri-list"}));
    EXPECT_TRUE(letter->data("application/pdf").startsWith("%PDF"));

    const QString file = letter->urls().value(0).toLocalFile();
    EXPECT_TRUE(file.endsWith("/export/_Evil--Name LATIN CAPITAL LETTER A.svg")) << file.toStdString();
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &folder), 0);
    ASSERT_EQ(::stat(std::filesystem::path(file.toStdString()).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // The file holds the SVG that the data carries: the glyph's outline with
    // the font, the character and the glyph named in its comment.
    const QByteArray svg = letter->data("image/svg+xml");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), svg);
    EXPECT_TRUE(svg.startsWith("<svg width=\"")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("    Font: GlyphoraTestCafe-Regular\n"));
    EXPECT_TRUE(svg.contains("    Character: U+0041 Latin Capital Letter A\n"));
    EXPECT_TRUE(svg.contains("<path d=\"M"));

    auto alt = makeCharacterMimeData(exportRequest('A', "A", "LATIN CAPITAL LETTER A"), true);
    EXPECT_EQ(alt->formats(), QStringList{"text/rtf"});
    EXPECT_TRUE(alt->data("text/rtf").contains("GlyphoraTestCafe-Regular"));

    auto space = makeCharacterMimeData(exportRequest(' ', " ", "SPACE"), false);
    EXPECT_EQ(space->formats(), QStringList{"text/plain"});
}

TEST(CharacterExporterTest, NamesAndEscaping)
{
    EXPECT_EQ(CharacterExport::fileName("..Font/Name\\x", "A\nB"), "Font_Name_x A_B");
    EXPECT_EQ(safeFileComponent("...", "character"), "character");
    EXPECT_EQ(CharacterExport::escapeXml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
    EXPECT_EQ(CharacterExport::escapeXmlComment("a--b-"), "a- -b- ");
}

// A face inside a collection gives its outline too (the second face of the
// fixture gave none).
TEST(CharacterExporterTest, AFaceInACollectionExportsItsOwnOutline)
{
    const auto collection = glyphora::testing::fixture("fonts/GlyphoraTest.ttc");
    const auto svgOfFace = [&](int index) {
        CharacterExportRequest request = exportRequest('A', "A", "A");
        request.fontFile = collection;
        request.faceIndex = index;
        request.glyph = FontFace(collection, index).glyphForCharacter('A').value_or(0);
        return makeCharacterMimeData(request, false)->data("image/svg+xml");
    };
    const QByteArray regular = svgOfFace(0);
    const QByteArray bold = svgOfFace(1);
    EXPECT_TRUE(regular.contains("<path d=\"M"));
    EXPECT_TRUE(bold.contains("<path d=\"M"));

    CharacterExportRequest missing = exportRequest('A', "A", "A");
    missing.fontFile = "/nonexistent/font.ttf";
    EXPECT_EQ(makeCharacterMimeData(missing, false)->formats(), QStringList{"text/plain"});
}
