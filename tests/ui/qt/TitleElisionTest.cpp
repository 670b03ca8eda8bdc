#include "ui/qt/TitleElision.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace glyphora;

namespace {

QFont titleFont()
{
    QFont font;
    font.setPixelSize(13);
    return font;
}

} // namespace

TEST(TitleElision, NamesThatShareTheirStartStayApartWhenCut)
{
    const QFontMetricsF metrics(titleFont());
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char* what;
        std::vector<QString> names;
    };
    const std::vector<Case> cases = {
        {"copies of one family", {"Noto Sans R03", "Noto Sans R04", "Noto Sans R13"}},
        {"a series", {"Glyphora Collection Sans Display R01", "Glyphora Collection Sans Display R02"}},
        {"styles", {"Glyphora Test Condensed", "Glyphora Test Expanded", "Glyphora Test Compressed"}},
    };
    // The title widths of cells at 36, 24 and 72 points, with and without
    // the family button.
    for (const double width : {45.0, 69.0, 90.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            std::set<QString> shown;
            for (const QString& name : c.names) {
                const QString cut = elidedTitle(name, metrics, width);
                EXPECT_LE(metrics.horizontalAdvance(cut), width) << cut.toStdString();
                if (metrics.horizontalAdvance(name) <= width) {
                    EXPECT_EQ(cut, name);
                } else {
                    // The start (when there is room for the last word), the
                    // ellipsis, and the name's own end.
                    const qsizetype cutAt = cut.indexOf(ellipsis);
                    ASSERT_GE(cutAt, 0) << cut.toStdString();
                    EXPECT_TRUE(name.startsWith(cut.left(cutAt))) << cut.toStdString();
                    const QString end = cut.mid(cutAt + 1);
                    EXPECT_GE(end.size(), 2) << cut.toStdString();
                    EXPECT_TRUE(name.endsWith(end)) << cut.toStdString();
                    // The last word stays whole where it fits beside the ellipsis.
                    const QString lastWord = name.mid(name.lastIndexOf(QLatin1Char(' ')) + 1);
                    if (metrics.horizontalAdvance(name.left(1) + ellipsis + lastWord) <= width) {
                        EXPECT_GT(cutAt, 0) << cut.toStdString();
                        EXPECT_EQ(end, lastWord) << cut.toStdString();
                    }
                }
                shown.insert(cut);
            }
            EXPECT_EQ(shown.size(), c.names.size());
        }
    }
}

TEST(TitleElision, WithoutRoomForTheLastWordTheEndStays)
{
    const QFontMetricsF metrics(titleFont());
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char* what;
        QString name;
        double width;
    };
    const std::vector<Case> cases = {
        {"one long word", QStringLiteral("GlyphoraCollectionSansDisplay"), 60},
        {"a last word too long for the room", QStringLiteral("Sans ExtraCondensedSemiBoldItalic"), 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString cut = elidedTitle(c.name, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(cut), c.width);
        ASSERT_TRUE(cut.startsWith(ellipsis)) << cut.toStdString();
        EXPECT_TRUE(c.name.endsWith(cut.mid(1))) << cut.toStdString();
        EXPECT_GE(cut.size(), 5) << cut.toStdString();
    }
    // Nothing fits: nothing is shown rather than something wider.
    EXPECT_LE(metrics.horizontalAdvance(elidedTitle(QStringLiteral("Noto Sans R03"), metrics, 3)), 3);
    EXPECT_EQ(elidedTitle(QStringLiteral("Noto"), metrics, 200), QStringLiteral("Noto"));
}
