#include "search/qt/FilterImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace glyphora {

namespace {

constexpr int side = 16;

using Drawing = std::function<void(QPainter&)>;

// A letter or two in the interface font, centred; the weight, the stretch
// and the slant show the option.
Drawing letters(const QString& text, int weight = QFont::Normal, int stretch = 100, bool italic = false,
                double pixelSize = 13)
{
    return [=](QPainter& painter) {
        QFont font = painter.font();
        font.setPixelSize(static_cast<int>(pixelSize));
        font.setWeight(static_cast<QFont::Weight>(weight));
        font.setStretch(stretch);
        font.setItalic(italic);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, text);
    };
}

// An x of the given height standing on a common baseline under a line at
// the ascender: the ratio of the two is the option.
Drawing xHeight(double height)
{
    return [height](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 1.4));
        painter.drawLine(QPointF(1, 2.5), QPointF(15, 2.5));
        const double top = 14 - height;
        painter.drawLine(QPointF(4, top), QPointF(12, 14));
        painter.drawLine(QPointF(12, top), QPointF(4, 14));
    };
}

Drawing bitmapGrid()
{
    return [](QPainter& painter) {
        const bool cells[4][4] = {{0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (cells[row][column])
                    painter.fillRect(QRectF(1.5 + column * 3.3, 1.5 + row * 3.3, 2.8, 2.8), Qt::black);
    };
}

Drawing colorQuarters()
{
    return [](QPainter& painter) {
        painter.setPen(QPen(Qt::black, 1.2));
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        QPainterPath half;
        half.moveTo(8, 8);
        half.arcTo(QRectF(2, 2, 12, 12), 90, 90);
        half.closeSubpath();
        half.moveTo(8, 8);
        half.arcTo(QRectF(2, 2, 12, 12), 270, 90);
        half.closeSubpath();
        painter.fillPath(half, Qt::black);
    };
}

Drawing variableArrows()
{
    return [](QPainter& painter) {
        letters(QStringLiteral("A"), QFont::Bold, 100, false, 11)(painter);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
        painter.drawLine(QPointF(1, 14.5), QPointF(3.5, 12.5));
        painter.drawLine(QPointF(15, 14.5), QPointF(12.5, 12.5));
    };
}

Drawing dots()
{
    return [](QPainter& painter) {
        for (double x : {3.0, 8.0, 13.0})
            painter.drawEllipse(QPointF(x, 8), 1.5, 1.5);
    };
}

const std::map<QString, Drawing>& drawings()
{
    static const std::map<QString, Drawing> table{
        {QStringLiteral("weightThinTemplate"), letters(QStringLiteral("a"), QFont::Thin)},
        {QStringLiteral("weightLightTemplate"), letters(QStringLiteral("a"), QFont::Light)},
        {QStringLiteral("weightRegularTemplate"), letters(QStringLiteral("a"), QFont::Normal)},
        {QStringLiteral("weightBoldTemplate"), letters(QStringLiteral("a"), QFont::Bold)},
        {QStringLiteral("weightBlackTemplate"), letters(QStringLiteral("a"), QFont::Black)},
        {QStringLiteral("widthNarrowTemplate"), letters(QStringLiteral("a"), QFont::Normal, 62)},
        {QStringLiteral("widthNormalTemplate"), letters(QStringLiteral("a"), QFont::Normal, 100)},
        {QStringLiteral("widthWideTemplate"), letters(QStringLiteral("a"), QFont::Normal, 150)},
        {QStringLiteral("slantNormalTemplate"), letters(QStringLiteral("a"))},
        {QStringLiteral("slantObliqueTemplate"), letters(QStringLiteral("a"), QFont::Normal, 100, true)},
        {QStringLiteral("xratioLowTemplate"), xHeight(5)},
        {QStringLiteral("xratioMediumTemplate"), xHeight(7.5)},
        {QStringLiteral("xratioHighTemplate"), xHeight(10)},
        {QStringLiteral("figureSpacingMonospacedTemplate"), letters(QStringLiteral("[1]"), QFont::Normal, 100, false, 10)},
        {QStringLiteral("figureSpacingProportionalTemplate"), letters(QStringLiteral("1"), QFont::Normal, 100, false, 12)},
        {QStringLiteral("figureStyleLiningTemplate"), letters(QStringLiteral("12"), QFont::Normal, 100, false, 11)},
        {QStringLiteral("figureStyleTraditionalTemplate"), letters(QStringLiteral("12"), QFont::Normal, 100, false, 8)},
        {QStringLiteral("featVariableTemplate"), variableArrows()},
        {QStringLiteral("featColorTemplate"), colorQuarters()},
        {QStringLiteral("featBitmapTemplate"), bitmapGrid()},
        {QStringLiteral("featLigaturesTemplate"), letters(QStringLiteral("fi"), QFont::Normal, 85)},
        {QStringLiteral("featAlternatesTemplate"), letters(QStringLiteral("&"))},
        {QStringLiteral("featSmallCapsTemplate"), letters(QStringLiteral("A"), QFont::Normal, 100, false, 9)},
        {QStringLiteral("featFractionsTemplate"), letters(QStringLiteral("\u00bd"))},
        {QStringLiteral("featOrdinalsTemplate"), letters(QStringLiteral("x\u00b2"), QFont::Normal, 100, false, 11)},
        {QStringLiteral("languageTemplate"), letters(QStringLiteral("A\u03b1"), QFont::Normal, 100, false, 11)},
        {QStringLiteral("ellipseTemplate"), dots()},
    };
    return table;
}

} // namespace

QImage filterTemplateImage(const QString& name, qreal devicePixelRatio)
{
    const auto found = drawings().find(name);
    if (found == drawings().end())
        return {};
    const int pixels = static_cast<int>(side * devicePixelRatio + 0.5);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    found->second(painter);
    return image;
}

} // namespace glyphora
