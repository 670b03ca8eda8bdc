#include "ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/controls/qt/TokenAttachmentCell.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

// The token drawn on white, in a frame of its own size.
QImage drawnToken(const TokenAttachmentCell& cell, const QString& text, bool highlighted)
{
    const QFont font = kitFont(13);
    const QSizeF size = TokenAttachmentCell::cellSize(text, font);
    QImage image(size.toSize() + QSize(0, 1), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    cell.draw(painter, QRectF(QPointF(0, 0), size), text, font, highlighted);
    return image;
}

} // namespace

TEST(TokenAttachmentCell, TextColourOnLightAndDarkFills)
{
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor red(230, 0, 0);
    auto styled = [](SRGBColor fill, std::optional<SRGBColor> text = {}) {
        TokenAttachmentCell cell;
        cell.style.fillColor = fill;
        cell.style.textColor = text;
        return cell;
    };
    struct Case {
        const char* name;
        TokenAttachmentCell cell;
        bool highlighted;
        QColor fill;
        QColor text;
    };
    const Case cases[] = {
        {"default blue", TokenAttachmentCell{}, false, toQColor(TokenStyle{}.fillColor), white},
        {"selected: black", TokenAttachmentCell{}, true, black, white},
        {"light fill", styled({1, 0.93, 0.55, 1}), false, toQColor({1, 0.93, 0.55, 1}), black},
        {"own colour", styled({1, 0.93, 0.55, 1}, SRGBColor{0.9, 0, 0, 1}), false, toQColor({1, 0.93, 0.55, 1}),
         red},
    };
    // Several units of UTF-16: an accent made of two characters and a letter
    // outside the basic plane; every one takes the text colour.
    const QString text = QStringLiteral("Caf\u0065\u0301 \U0001D400 Tag");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = drawnToken(c.cell, text, c.highlighted);
        const QRect body(12, 2, image.width() - 24, image.height() - 4);
        const int total = body.width() * body.height();
        const int fill = pixelsOfColor(image, body, c.fill, 6);
        const int ink = pixelsOfColor(image, body, c.text, 60);
        EXPECT_GT(fill, total / 3);
        EXPECT_GT(ink, 20);
        // Outside the pill's 2-pixel side margin the white stays.
        EXPECT_TRUE(sameColor(image.pixelColor(0, image.height() / 2), Qt::white, 4));
    }
}

TEST(TokenAttachmentCell, SizeAndBaseline)
{
    const QFont font = kitFont(13);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Sans");
    const QSizeF size = TokenAttachmentCell::cellSize(text, font);
    EXPECT_DOUBLE_EQ(size.width(), metrics.horizontalAdvance(text) + 20);
    EXPECT_DOUBLE_EQ(size.height(), metrics.height());
    EXPECT_DOUBLE_EQ(TokenAttachmentCell::baselineOffset(font), -metrics.descent() - 1);
}

TEST(TokenAttachmentCell, ShotsOnDayAndNightFills)
{
    for (const Theme* theme : {&Theme::day(), &Theme::night()}) {
        TokenAttachmentCell cell;
        cell.style.fillColor = theme->HighlightDim;
        const QImage plain = drawnToken(cell, QStringLiteral("<b>Display</b>"), false);
        const QImage chosen = drawnToken(cell, QStringLiteral("Serif"), true);
        QLabel shot;
        QImage both(plain.width() + chosen.width() + 8, plain.height(), QImage::Format_ARGB32_Premultiplied);
        both.fill(Qt::white);
        QPainter painter(&both);
        painter.drawImage(0, 0, plain);
        painter.drawImage(plain.width() + 8, 0, chosen);
        painter.end();
        shot.setPixmap(QPixmap::fromImage(both));
        shot.resize(both.size());
        glyphora::testing::saveShot(shot, theme == &Theme::day() ? "Token-day" : "Token-night");
    }
}
