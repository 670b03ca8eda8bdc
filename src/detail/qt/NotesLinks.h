#pragma once
// The links of a notes editor: the web and mail addresses the Info table's
// scanner finds in each line of the text, underlined in the link colour.
// The marks live in the layout, never in the text, so they are no edit the
// user could undo and they follow every keystroke.

#include "detail/InfoLinks.h"

#include <QColor>
#include <QSyntaxHighlighter>

#include <optional>

namespace glyphora {

class NotesLinkHighlighter final : public QSyntaxHighlighter {
public:
    explicit NotesLinkHighlighter(QTextDocument* document);

    void setLinkColor(const QColor& color);
    // The link text over the character at this document position, if any.
    std::optional<QString> linkAt(int position) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    QColor color_;
};

} // namespace glyphora
