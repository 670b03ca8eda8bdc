// One character's export: the formats offered with and without Alt and for a
// character without an outline, and the SVG file in the private folder.

#include "preview/qt/CharacterExporter.h"

#include "foundation/TextHelpers.h"
#include "preview/CharacterExport.h"

#include "TestEnvironment.h"
#include "platform/fonts/FontFace.h"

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
    EXPECT_EQ(letter->formats(), (QStringList{"text/rtf", "application/pdf", "image/svg+xml", "text/uri-list",
                                              "text/plain"}));
    EXPECT_TRUE(letter->data("application/pdf").startsWith("%PDF"));

    const QString file = letter->urls().value(0).toLocalFile();
    EXPECT_TRUE(file.endsWith("/export/_Evil--Name LATIN CAPITAL LETTER A.svg")) << file.toStdString();
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &folder), 0);
    ASSERT_EQ(::stat(std::filesystem::path(file.toStdString()).parent_path().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    const QByteArray svg = letter->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<!-- ../Evil- -Name -->")) << "no '--' inside the comment";
    EXPECT_TRUE(svg.contains("<path fill="));

    auto alt = makeCharacterMimeData(exportRequest('A', "A", "LATIN CAPITAL LETTER A"), true);
    EXPECT_EQ(alt->formats(), QStringList{"text/rtf"});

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
    EXPECT_TRUE(regular.contains("<path fill="));
    EXPECT_TRUE(bold.contains("<path fill="));

    CharacterExportRequest missing = exportRequest('A', "A", "A");
    missing.fontFile = "/nonexistent/font.ttf";
    EXPECT_EQ(makeCharacterMimeData(missing, false)->formats(), QStringList{"text/plain"});
}
