#include "ui/controls/qt/TokenAttachmentCell.h"

#include "ui/theme/qt/ColorResolution.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace glyphora {

QSizeF TokenAttachmentCell::cellSize(const QString& text, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text) + 20, metrics.height()};
}

double TokenAttachmentCell::baselineOffset(const QFont& font)
{
    // Qt's descent is positive below the baseline; the offset points down.
    return -QFontMetricsF(font).descent() - 1;
}

void TokenAttachmentCell::draw(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font,
                               bool highlighted) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = frame.adjusted(2, 0, -2, 0);
    const double radius = frame.height() * 0.5;
    QPainterPath shape;
    shape.addRoundedRect(pill, radius, radius);
    painter.setClipPath(shape);
    painter.fillPath(shape, toQColor(style.background(highlighted)));
    // The whole text in one colour, whatever units it is made of.
    painter.setPen(toQColor(style.text(highlighted)));
    painter.setFont(font);
    const QRectF textArea = frame.adjusted(6, 0, -6, 0).translated(4, -1);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
}

} // namespace glyphora
