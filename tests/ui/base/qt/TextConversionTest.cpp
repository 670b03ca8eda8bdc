#include "foundation/Localization.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <string>

using namespace glyphora;

TEST(UiText, ShowsTheEnglishDefaultOrTheInstalledTranslation)
{
    EXPECT_EQ(uiText("test.uitext.untranslated", "Fonts of “Café” — 3 files", "a title"),
              QString::fromUtf8("Fonts of “Café” — 3 files"));

    installTranslations({{"test.uitext.translated", "Schriftarten für Ärzte"}});
    EXPECT_EQ(uiText("test.uitext.translated", "Fonts for doctors", "a title"),
              QString::fromUtf8("Schriftarten für Ärzte"));
}

TEST(QtConversions, TextRoundTripsThroughQString)
{
    struct Case {
        const char* name;
        std::string utf8;
        QString expected;
    };
    const Case cases[] = {
        {"empty", "", QString()},
        {"ASCII", "Regular", QStringLiteral("Regular")},
        {"accents", "Zürich Café", QString::fromUtf8("Zürich Café")},
        {"CJK", "日本語フォント", QString::fromUtf8("日本語フォント")},
        {"outside the BMP", "Emoji \xF0\x9F\x98\x80", QString::fromUtf8("Emoji 😀")},
        {"embedded NUL", std::string("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = toQString(c.utf8);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(toUtf8(text), c.utf8);
    }
    // U+1F600 is one character made of two UTF-16 units.
    EXPECT_EQ(toQString("\xF0\x9F\x98\x80").size(), 2);
}

TEST(QtConversions, PathsTakeTheFileNameRoute)
{
    // A UTF-8 name, including one Qt's text decoding would also read, goes
    // there and back unchanged.
    for (const char* name : {"/srv/fonts/Regular.ttf", "/home/anne/Schriften/Grüße ñ 字体.otf", "/tmp/a b/%41.ttc"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path(name);
        const QString shown = pathToQString(path);
        EXPECT_EQ(shown, QString::fromUtf8(name));
        EXPECT_EQ(shown, QFile::decodeName(QByteArray(name)));
        EXPECT_EQ(pathFromQString(shown), path);
    }
}

TEST(QtConversions, ANameThatIsNotUtf8ShowsItsBadBytesAsReplacementCharacters)
{
    // Latin-1 "café.ttf" as an old archive leaves it: the é is one byte 0xE9.
    const std::filesystem::path path(std::string("/srv/fonts/caf\xE9.ttf"));
    const QString shown = pathToQString(path);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/srv/fonts/caf")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".ttf")));
    EXPECT_TRUE(shown.contains(QChar(QChar::ReplacementCharacter)));
    // The text shown cannot lead back to the file: views keep the path.
    EXPECT_NE(pathFromQString(shown), path);
}
