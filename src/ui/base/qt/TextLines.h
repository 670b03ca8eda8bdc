#pragma once
// One line of text in a box, drawn as QPainter::drawText(box, alignment |
// Qt::AlignVCenter | Qt::TextSingleLine, text) draws it, with its layout
// kept: drawText lays the text out and shapes it again at every call, and a
// list paints the same names again at every repaint and every new list of a
// search. Each text's layout in each font is kept; all are forgotten at
// once when `capacity` are held. Main thread only, as painting.

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>

#include <memory>

class QPainter;
class QRectF;

namespace glyphora {

class TextLines {
public:
    static TextLines& shared();
    explicit TextLines(qsizetype capacity = 2048);

    // `alignment`: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter, as
    // drawText takes it. The text is drawn in the painter's font; a painter
    // that lays out right to left draws it with drawText itself.
    void draw(QPainter& painter, const QRectF& box, const QString& text, Qt::Alignment alignment);
    // How many texts were laid out rather than found.
    qsizetype laidOut() const { return laidOut_; }

private:
    struct Key {
        QFont font;
        QString text;
        bool operator==(const Key& other) const { return text == other.text && font == other.font; }
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.font); }
    };
    const QTextLayout& layout(const QFont& font, const QString& text);

    qsizetype capacity_;
    QHash<Key, std::shared_ptr<QTextLayout>> layouts_;
    qsizetype laidOut_ = 0;
};

} // namespace glyphora
