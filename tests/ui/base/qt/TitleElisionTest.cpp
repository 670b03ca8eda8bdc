#include "ui/base/qt/TitleElision.h"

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

namespace {

// Whether `cut` could be read as `name`: its pieces in order, each ellipsis
// standing for at least one character.
bool couldStandFor(const QString& cut, const QString& name)
{
    const QStringList pieces = cut.split(QChar(0x2026));
    if (pieces.size() < 2)
        return cut == name;
    if (!name.startsWith(pieces.front()) || !name.endsWith(pieces.back()))
        return false;
    qsizetype position = pieces.front().size();
    const qsizetype last = name.size() - pieces.back().size();
    for (qsizetype k = 1; k + 1 < pieces.size(); ++k) {
        const qsizetype found = name.indexOf(pieces[k], position + 1);
        if (found < 0 || found + pieces[k].size() > last)
            return false;
        position = found + pieces[k].size();
    }
    return last - position >= 1;
}

} // namespace

// Copies of families whose names differ in the middle ("DejaVu Sans R09",
// "DejaVu Sans Mono R09") and families sharing their first words, shown
// together: each cut fits and cannot be read as another name in view, and a
// cut keeps the name's start wherever that alone tells it apart.
TEST(TitleElision, NamesInViewStayApartWhenCut)
{
    const QFontMetricsF metrics(titleFont());
    const std::vector<QString> inView = {
        QStringLiteral("DejaVu Sans R09"),   QStringLiteral("DejaVu Sans Mono R09"), QStringLiteral("DejaVu Sans R08"),
        QStringLiteral("DejaVu Serif R09"),  QStringLiteral("DejaVu Sans Mono R10"), QStringLiteral("Noto Sans"),
        QStringLiteral("Noto Sans Mono"),    QStringLiteral("Noto Serif Display"),   QStringLiteral("Zapfino Extra LT"),
    };
    // The title widths of grid cells from 24 to 72 points, with and without
    // the family button.
    for (const double width : {58.0, 69.0, 80.0, 90.0, 120.0}) {
        for (const QString& name : inView) {
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(width));
            const QString cut = elidedTitle(name, metrics, width, inView);
            EXPECT_LE(metrics.horizontalAdvance(cut), width) << cut.toStdString();
            if (metrics.horizontalAdvance(name) <= width) {
                EXPECT_EQ(cut, name);
                continue;
            }
            EXPECT_TRUE(couldStandFor(cut, name)) << cut.toStdString();
            for (const QString& other : inView) {
                if (other != name) {
                    EXPECT_FALSE(couldStandFor(cut, other)) << cut.toStdString() << " reads as " << other.toStdString();
                }
            }
        }
    }
    // The start wherever it fits: the family's first word comes first.
    for (const QString& name : {QStringLiteral("Zapfino Extra LT"), QStringLiteral("Noto Sans Mono"),
                                QStringLiteral("Noto Serif Display")}) {
        const QString cut = elidedTitle(name, metrics, 80, inView);
        EXPECT_TRUE(cut.startsWith(name.left(name.indexOf(QLatin1Char(' '))))) << cut.toStdString();
    }
    // Alone in view, a name is cut as without others.
    EXPECT_EQ(elidedTitle(QStringLiteral("Noto Sans R03"), metrics, 60, {QStringLiteral("Noto Sans R03")}),
              elidedTitle(QStringLiteral("Noto Sans R03"), metrics, 60));
}

// Widths kept across cuts cut as measuring afresh does, and a second cut of
// the same names (a grid's next list) measures nothing again; a full store
// forgets and goes on measuring right.
TEST(TitleElision, KeptWidthsCutAsMeasuringAfresh)
{
    const QFontMetricsF metrics(titleFont());
    const std::vector<QString> inView = {
        QStringLiteral("DejaVu Sans R09"), QStringLiteral("DejaVu Sans Mono R09"), QStringLiteral("Noto Serif Display"),
        QStringLiteral("Glyphora Collection Sans Display R01"), QStringLiteral("Zapfino Extra LT")};
    struct Case {
        const char* what;
        qsizetype capacity;
    };
    for (const Case& c : {Case{"roomy", 20000}, Case{"full at once", 3}}) {
        SCOPED_TRACE(c.what);
        TextWidths widths(metrics, c.capacity);
        for (const double width : {45.0, 69.0, 120.0})
            for (const QString& name : inView)
                EXPECT_EQ(elidedTitle(name, widths, width, inView), elidedTitle(name, metrics, width, inView))
                    << name.toStdString() << " at " << width;
        const qsizetype measured = widths.measured();
        EXPECT_GT(measured, qsizetype(inView.size()));
        for (const QString& name : inView)
            EXPECT_EQ(elidedTitle(name, widths, 69, inView), elidedTitle(name, metrics, 69, inView));
        if (c.capacity > 1000) {
            EXPECT_EQ(widths.measured(), measured);
        }
    }
}

// A grid's new titles are cut at each letter typed into the search: a long
// name is cut in a few measures of its starts, not one for each character,
// and it is still the longest start that fits.
TEST(TitleElision, ALongNameIsCutInAFewMeasures)
{
    const QFontMetricsF metrics(titleFont());
    const QString name = QStringLiteral("Glyphora Collection Sans Display Condensed Extra Light Italic R01");
    const QString roman = QStringLiteral("Glyphora Collection Sans Display Condensed Extra Light R01");
    for (const double width : {60.0, 150.0, 260.0}) {
        SCOPED_TRACE(width);
        TextWidths widths(metrics);
        const QString cut = elidedTitle(name, widths, width, {});
        EXPECT_LT(widths.measured(), name.size() / 2);
        // The longest start before the last word that fits beside it, measured whole.
        QString longest;
        for (qsizetype end = name.lastIndexOf(' '); end > 0 && longest.isEmpty(); --end) {
            const QString text = name.left(end).trimmed() + QChar(0x2026) + QStringLiteral("R01");
            if (metrics.horizontalAdvance(text) <= width)
                longest = text;
        }
        EXPECT_EQ(cut, longest.isEmpty() ? metrics.elidedText(name, Qt::ElideLeft, width) : longest);

        TextWidths besideRoman(metrics);
        const QString apart = elidedTitle(name, besideRoman, width, {roman});
        EXPECT_LE(metrics.horizontalAdvance(apart), width) << apart.toStdString();
        EXPECT_NE(apart, elidedTitle(roman, metrics, width, {name})) << apart.toStdString();
    }
}
