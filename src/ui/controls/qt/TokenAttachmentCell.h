#pragma once
// Draws a tag token inside text: a pill of the fill colour (the active
// colour while the token is selected) with the token's text on it, in a text
// colour that reads on the pill unless the owner gives one (ui/controls/TokenStyle).
// The text is drawn as plain text. Main thread only.

#include "ui/controls/TokenStyle.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace glyphora {

class TokenAttachmentCell {
public:
    TokenStyle style;

    // The size of the text in the font, 20 wider.
    static QSizeF cellSize(const QString& text, const QFont& font);
    // How far the token sits below the baseline: the font's descent and 1 more.
    static double baselineOffset(const QFont& font);

    void draw(QPainter& painter, const QRectF& frame, const QString& text, const QFont& font, bool highlighted) const;
};

} // namespace glyphora
