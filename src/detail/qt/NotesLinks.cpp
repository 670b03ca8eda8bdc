#include "detail/qt/NotesLinks.h"

#include <QTextBlock>
#include <QTextDocument>

#include <vector>

namespace glyphora {

namespace {

// A link of one line in its characters (UTF-16 units), from the scanner's bytes.
struct NotesLineLink {
    int start = 0;
    int length = 0;
    QString text;
};

std::vector<NotesLineLink> notesLineLinks(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::vector<NotesLineLink> links;
    for (const TextLink& link : detectLinks(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        const int start = int(QString::fromUtf8(bytes.constData(), qsizetype(link.start)).size());
        const QString text = QString::fromStdString(link.text);
        links.push_back({start, int(text.size()), text});
    }
    return links;
}

} // namespace

NotesLinkHighlighter::NotesLinkHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void NotesLinkHighlighter::setLinkColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    rehighlight();
}

std::optional<QString> NotesLinkHighlighter::linkAt(int position) const
{
    const QTextDocument* doc = document();
    if (!doc || position < 0)
        return std::nullopt;
    const QTextBlock block = doc->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    const int offset = position - block.position();
    for (const NotesLineLink& link : notesLineLinks(block.text()))
        if (offset >= link.start && offset < link.start + link.length)
            return link.text;
    return std::nullopt;
}

void NotesLinkHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat format;
    format.setForeground(color_);
    format.setFontUnderline(true);
    for (const NotesLineLink& link : notesLineLinks(text))
        setFormat(link.start, link.length, format);
}

} // namespace glyphora
