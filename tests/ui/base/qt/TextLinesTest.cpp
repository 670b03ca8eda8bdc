#include "ui/base/qt/TextLines.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <string>

using namespace glyphora;

namespace {

struct Line {
    QString text;
    QRectF box;
    Qt::Alignment alignment;
    Qt::LayoutDirection direction;
    QFont font;
};

QImage drawn(const Line& line, bool kept, TextLines& lines)
{
    QImage image(220, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(line.font);
    painter.setPen(QColor(30, 30, 120));
    painter.setLayoutDirection(line.direction);
    if (kept)
        lines.draw(painter, line.box, line.text, line.alignment);
    else
        painter.drawText(line.box, int(line.alignment | Qt::AlignVCenter | Qt::TextSingleLine), line.text);
    return image;
}

// Each line lands on the pixels drawText gives it: placed left, right or in
// the middle of boxes at fractions of a pixel, in either direction, in
// scripts that shape and fonts that fall back, cut to a box too small for
// it, and texts that drawText changes before it draws them.
TEST(TextLines, DrawsEachLineAsDrawTextDoes)
{
    QFont plain;
    plain.setPixelSize(13);
    QFont bold = plain;
    bold.setBold(true);
    QFont large = plain;
    large.setPixelSize(19);
    const QRectF box(6.5, 3.25, 190, 22.5);
    const Line cases[] = {
        {QStringLiteral("Noto Sans Mono Condensed"), box, Qt::AlignLeft, Qt::LeftToRight, plain},
        {QStringLiteral("Noto Sans Mono Condensed"), box, Qt::AlignRight, Qt::LeftToRight, plain},
        {QStringLiteral("Regular"), box, Qt::AlignHCenter, Qt::LeftToRight, bold},
        {QStringLiteral("DejaVu Sans R09 \u2026 Bold"), box, Qt::AlignLeft, Qt::RightToLeft, plain},
        {QStringLiteral("\u062e\u0637 \u0639\u0631\u0628\u064a 12"), box, Qt::AlignRight, Qt::RightToLeft, plain},
        {QStringLiteral("\u062e\u0637 \u0639\u0631\u0628\u064a 12"), box, Qt::AlignLeft, Qt::LeftToRight, large},
        {QStringLiteral("Sans \u660e\u671d \u0395\u03bb\u03bb"), box, Qt::AlignLeft, Qt::LeftToRight, plain},
        {QStringLiteral("A name far too long for the box it is given"), QRectF(10.5, 4, 80.5, 12), Qt::AlignLeft,
         Qt::LeftToRight, large},
        {QStringLiteral("Centred Heights"), QRectF(2, 1.5, 150, 17.25), Qt::AlignLeft, Qt::LeftToRight, plain},
        {QStringLiteral("Centred Heights"), QRectF(2, 2.75, 150, 18.6), Qt::AlignLeft, Qt::LeftToRight, large},
        {QStringLiteral("Centred Heights"), QRectF(2, 0.4, 150, 19.9), Qt::AlignLeft, Qt::LeftToRight, bold},
        {QStringLiteral("two\nlines"), box, Qt::AlignLeft, Qt::LeftToRight, plain},
        {QStringLiteral("  spaced "), box, Qt::AlignRight, Qt::LeftToRight, plain},
        {QStringLiteral("tab\there"), box, Qt::AlignLeft, Qt::LeftToRight, plain},
    };
    TextLines lines;
    for (const Line& line : cases) {
        SCOPED_TRACE(line.text.toStdString() + " " + std::to_string(int(line.alignment)) + " " +
                     std::to_string(int(line.direction)));
        const QImage expected = drawn(line, false, lines);
        EXPECT_EQ(drawn(line, true, lines), expected);
        // Drawn again from the layout kept, the same.
        EXPECT_EQ(drawn(line, true, lines), expected);
    }
}

// A text is laid out once for each font, until the lines kept are too many
// and all are forgotten; a right-to-left painter keeps none.
TEST(TextLines, LaysEachTextOutOnceForEachFont)
{
    QFont plain;
    plain.setPixelSize(13);
    QFont bold = plain;
    bold.setBold(true);
    TextLines lines(3);
    const auto draw = [&](const QString& text, const QFont& font, Qt::LayoutDirection direction = Qt::LeftToRight) {
        drawn({text, QRectF(0, 0, 200, 20), Qt::AlignLeft, direction, font}, true, lines);
    };
    draw(QStringLiteral("Alpha"), plain);
    draw(QStringLiteral("Alpha"), plain);
    EXPECT_EQ(lines.laidOut(), 1);
    draw(QStringLiteral("Alpha"), bold);
    draw(QStringLiteral("Gamma"), plain, Qt::RightToLeft);
    EXPECT_EQ(lines.laidOut(), 2);
    draw(QStringLiteral("Gamma"), plain);
    EXPECT_EQ(lines.laidOut(), 3);
    // A fourth: the three are forgotten, and each is laid out again when drawn.
    draw(QStringLiteral("Beta"), plain);
    draw(QStringLiteral("Alpha"), plain);
    EXPECT_EQ(lines.laidOut(), 5);
    draw(QStringLiteral("Beta"), plain);
    EXPECT_EQ(lines.laidOut(), 5);
}

} // namespace
