#include "ui/qt/TitleElision.h"

#include <QFontMetricsF>

namespace glyphora {

QString elidedTitle(const QString& text, const QFontMetricsF& metrics, double width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    static const QString ellipsis(QChar(0x2026));
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.lastIndexOf(QLatin1Char(' '));
    if (space > 0) {
        const QString tail = trimmed.mid(space + 1);
        // The longest start that leaves room for the ellipsis and the last
        // word, without the spaces it ends in.
        const double room = width - metrics.horizontalAdvance(ellipsis + tail);
        qsizetype length = space;
        while (length > 0 && metrics.horizontalAdvance(trimmed.left(length)) > room)
            --length;
        while (length > 0 && trimmed.at(length - 1).isSpace())
            --length;
        // A surrogate pair stays whole.
        if (length > 0 && trimmed.at(length - 1).isHighSurrogate())
            --length;
        if (length > 0)
            return trimmed.left(length) + ellipsis + tail;
    }
    // Else as much of the end as fits: in a narrow cell the end tells more
    // names apart than a first letter beside it would.
    return metrics.elidedText(trimmed, Qt::ElideLeft, width);
}

} // namespace glyphora
