#pragma once
// One suggestion of a suggestion list: a pill with its text. Two states shape
// it: highlighted (set by the list's owner, e.g. a tag already attached) picks
// the token colour, the highlight colour instead of the normal one; targeted
// (set by the list for its selected row) fills the pill with the token colour
// and writes the text in a colour that reads on it. Untargeted, the pill is an
// outline in the token colour with text of the same colour.
//
// A token is the suggestion's state, not a widget: a list of thousands of
// tags keeps thousands of tokens but shows them through a few row views
// (TokenSuggestionView), one per row in view, each drawing the token it is
// given for the time being.
//
// TagSuggestion is the token of a tag, coloured by the theme. The text is
// shown as plain text. Main thread only.

#include "library/Tag.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace glyphora {

class TokenSuggestionView;

class TokenSuggestion {
public:
    explicit TokenSuggestion(const QString& text);
    virtual ~TokenSuggestion();
    TokenSuggestion(const TokenSuggestion&) = delete;
    TokenSuggestion& operator=(const TokenSuggestion&) = delete;

    // The font every token is drawn in.
    static QFont font();

    const QString& text() const { return text_; }
    // Sets the text and the tool tip to it.
    void setText(const QString& text);
    const QString& toolTip() const { return toolTip_; }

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

    // Re-applies fill and text colours for the current states, and redraws
    // the token where it is shown.
    virtual void updateColors();

    // The token colour: the highlight colour when highlighted, else the normal one.
    QColor tokenColor() const { return highlighted_ ? highlightColor_ : normalColor_; }
    // The fill: the token colour when targeted, none otherwise.
    std::optional<QColor> fillColor() const { return fill_; }
    QColor textColor() const { return textColor_; }

    // The text's size in the tokens' font (its exact width rounded up), 8
    // wider and 1 taller; measured once per text.
    QSize sizeHint() const;

    // A click on the token's row view: answers whether the token took it;
    // a click it leaves goes on to the list.
    virtual bool handleClick() { return false; }

    // The row view that shows the token now; none while it is out of view.
    TokenSuggestionView* view() const;

private:
    friend class TokenSuggestionView;

    QString text_;
    QString toolTip_;
    QColor normalColor_{Qt::white};
    QColor highlightColor_;
    std::optional<QColor> contrastTextColor_;
    bool highlighted_ = false;
    std::optional<QColor> fill_;
    QColor textColor_;
    mutable std::optional<QSize> cachedSize_;
    QPointer<QWidget> view_;
};

class TagSuggestion : public TokenSuggestion {
public:
    // Reads "#" and the tag's title ("All", "System", a folder's name); the
    // id stays in the attached tag.
    explicit TagSuggestion(Tag tag);

    const Tag& attachedObject() const { return tag_; }
    // When set, a click on the token calls it and goes no further; otherwise
    // the click reaches the list.
    std::function<void(TagSuggestion&)> onClick;

    // Normal colour Action, text on the fill Base, highlight Secondary for an
    // inverse tag and Primary for others, from the current theme.
    void applyTheme();

    bool handleClick() override;

private:
    Tag tag_;
};

// The row of a suggestion list that draws one token: its pill, filled when
// targeted, and its text, cut in the middle when the row is too narrow. A
// click the token does not take goes on to the view's parent.
class TokenSuggestionView : public QWidget {
    Q_OBJECT
public:
    explicit TokenSuggestionView(QWidget* parent = nullptr);
    ~TokenSuggestionView() override;

    TokenSuggestion* token() const { return token_; }
    // Shows the token (none: nothing); the token drawn before is let go.
    void setToken(TokenSuggestion* token);
    // A left click the token does not take, with the token shown: the list
    // that holds the row acts on it. Without it the click goes on to the parent.
    std::function<void(TokenSuggestion&)> onRowClick;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TokenSuggestion* token_ = nullptr;
};

} // namespace glyphora
