#pragma once
// One suggestion of a suggestion list: a pill with its text. Two states shape
// it: highlighted (set by the list's owner, e.g. a tag already attached) picks
// the token colour, the highlight colour instead of the normal one; targeted
// (set by the list for its selected row) fills the pill with the token colour
// and writes the text in a colour that reads on it. Untargeted, the pill is an
// outline in the token colour with text of the same colour.
//
// TagSuggestion is the token of a tag, coloured by the theme. The text is
// shown as plain text. Main thread only.

#include "library/Tag.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace glyphora {

class TokenSuggestion : public QWidget {
public:
    explicit TokenSuggestion(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // Sets the text and the tool tip to it.
    void setText(const QString& text);

    const QColor& normalColor() const { return normalColor_; }
    const QColor& highlightColor() const { return highlightColor_; }
    const std::optional<QColor>& contrastTextColor() const { return contrastTextColor_; }
    void setNormalColor(const QColor& color);
    void setHighlightColor(const QColor& color);
    void setContrastTextColor(const std::optional<QColor>& color);

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The list's selection. The list re-applies the colours after setting it.
    bool isTargeted = false;

    // Re-applies fill and text colours for the current states.
    void updateColors();

    // The token colour: the highlight colour when highlighted, else the normal one.
    QColor tokenColor() const { return highlighted_ ? highlightColor_ : normalColor_; }
    // The fill: the token colour when targeted, none otherwise.
    std::optional<QColor> fillColor() const { return fill_; }
    QColor textColor() const { return textColor_; }

    // The text's size, 8 wider and 1 taller; kept until the text or the font changes.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    QColor normalColor_{Qt::white};
    QColor highlightColor_;
    std::optional<QColor> contrastTextColor_;
    bool highlighted_ = false;
    std::optional<QColor> fill_;
    QColor textColor_;
    mutable std::optional<QSize> cachedSize_;
};

class TagSuggestion : public TokenSuggestion {
public:
    // Reads "#" and the tag's id (an inverse tag's id begins with "!").
    explicit TagSuggestion(Tag tag, QWidget* parent = nullptr);

    const Tag& attachedObject() const { return tag_; }
    // When set, a click on the token calls it and goes no further; otherwise
    // the click reaches the list.
    std::function<void(TagSuggestion&)> onClick;

    // Normal colour Action, text on the fill Base, highlight Secondary for an
    // inverse tag and Primary for others, from the current theme.
    void applyTheme();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Tag tag_;
};

} // namespace glyphora
