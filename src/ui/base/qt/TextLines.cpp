#include "ui/base/qt/TextLines.h"

#include <QPainter>
#include <QRectF>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace glyphora {

namespace {

// Texts that drawText changes before it lays them out (line breaks and
// tabs made spaces, a choice of lengths), or that it places by the width of
// their edge spaces: drawn by drawText itself.
bool drawnAsGiven(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\x9c' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
}

} // namespace

TextLines& TextLines::shared()
{
    static TextLines lines;
    return lines;
}

TextLines::TextLines(qsizetype capacity) : capacity_(std::max<qsizetype>(1, capacity)) {}

const QTextLayout& TextLines::layout(const QFont& font, const QString& text)
{
    const Key key{font, text};
    if (const auto known = layouts_.constFind(key); known != layouts_.constEnd())
        return **known;
    if (layouts_.size() >= capacity_)
        layouts_.clear();
    ++laidOut_;
    // As drawText lays out one line: left to right, aligned by where it is
    // placed, on a line that never wraps.
    auto laid = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    laid->setTextOption(option);
    laid->setCacheEnabled(true);
    laid->beginLayout();
    QTextLine line = laid->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    laid->endLayout();
    return **layouts_.insert(key, std::move(laid));
}

void TextLines::draw(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment)
{
    // drawText places a right-to-left line by measures of its own.
    if (!drawnAsGiven(text) || painter.layoutDirection() != Qt::LeftToRight) {
        if (!text.isEmpty())
            painter.drawText(box, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
        return;
    }
    const QTextLayout& laid = layout(painter.font(), text);
    if (laid.lineCount() != 1) {
        painter.drawText(box, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
        return;
    }
    const QTextLine line = laid.lineAt(0);
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    const qreal top = (box.height() - height) / 2;
    qreal left = 0;
    if (alignment & Qt::AlignRight)
        left = box.width() - width;
    else if (alignment & Qt::AlignHCenter)
        left = (box.width() - width) / 2;
    // Cut to the box when it does not hold the text, as drawText does.
    const bool clipped = !box.contains(QRectF(box.x() + left, box.y() + top, width, height));
    if (clipped) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    const qreal advance = line.horizontalAdvance();
    qreal x = 0;
    if (alignment & Qt::AlignRight)
        x = box.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        x = (box.width() - advance) / 2;
    line.draw(&painter, QPointF(box.x() + x, box.y() + top));
    if (clipped)
        painter.restore();
}

} // namespace glyphora
