#pragma once
// The toolbar's search field: one line of typed text with tag tokens among
// it, each token a pill reading "#" and the tag's title. A click on a token
// selects exactly that token; a selected token shows in its active colour.
// Pastes and text drops bring plain text only, each newline becoming a
// space; rich text, images and tokens of other programs never enter.
// Tags dragged from this process (TagMimeData) are handed to the owner;
// while a drag hovers, the border shows Secondary with Alt held and Primary
// without. Return, Tab, Escape and the arrow keys go to the owner first as
// commands; a Tab the owner does not take moves the focus on (Shift+Tab
// back). The clear button empties the field and then runs onClearAction.
// A search icon leads the text: plain in the theme's Action colour, filled
// in its Primary colour while the search filters the list (isFiltering).
//
// The owner (the search controller) reads the content, inserts tokens and
// decides what the commands do. Main thread only; callbacks run there.

#include "library/Tag.h"
#include "ui/theme/ImageResource.h"
#include "ui/controls/qt/ColorButton.h"

#include <QImage>
#include <QTextEdit>
#include <QTextObjectInterface>
#include <QPointer>
#include <QStaticText>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QDropEvent;

namespace glyphora {

// Installs the factory of the token fields' accessible interfaces
// (TokenSearchFieldAccessible.cpp); once per process.
void installTokenFieldAccessibility();

class TokenSearchField;

// Measures and draws the tokens of one field inside its text.
class TagTokenRenderer : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit TagTokenRenderer(TokenSearchField& field);
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    TokenSearchField& field_;
};

class TokenSearchField : public QTextEdit {
public:
    static constexpr int tokenObjectType = QTextFormat::UserObject + 1;
    static constexpr int tokenKeyProperty = QTextFormat::UserProperty + 1;
    static constexpr double textPadding = 6;
    // The text's line sits this far below the top of the field's height.
    static constexpr double verticalTextOffset = 3;
    static constexpr double iconPadding = 4;

    enum class Command { moveUp, moveDown, cancel, tab, altTab, newline, altNewline };
    // One part of the content: a run of typed text, or a token's tag.
    using Part = std::variant<std::string, Tag>;

    explicit TokenSearchField(QWidget* parent = nullptr);
    ~TokenSearchField() override;

    std::function<void()> onClearAction;
    // A command of the keyboard; answers whether it was handled. Unhandled,
    // the arrows move in the text and the others do nothing.
    std::function<bool(Command)> onCommand;
    // Tags dropped from this process, by stored name, and whether Alt was
    // held; answers whether the drop was taken. Without it tag drops are refused.
    std::function<bool(const std::vector<std::string>& names, bool altHeld)> onDropTags;
    // The source of a drop: QDropEvent::source() (set only for drags of this
    // process) unless a test replaces it.
    std::function<const QObject*(const QDropEvent&)> dragSourceReader;

    // The content, in order: runs of text and tokens.
    std::vector<Part> content() const;
    // The text before the caret, a token counting as U+FFFC.
    std::u32string textBeforeCaret() const;
    // Replaces the text from `from` to the caret with a token of the tag
    // and leaves the caret after it.
    void insertToken(const Tag& tag, std::optional<int> from = {});
    // The tag of the token at the position, if one is there.
    std::optional<Tag> tokenAt(int position) const;
    // The title of a tag's token.
    static QString tokenTitle(const Tag& tag);
    // Where the tokens stand in the text, in order.
    std::vector<int> tokenPositions() const;
    // Whether the token at the position lies in the selection (shows selected).
    bool isTokenSelected(int position) const;

    // Empties the field as typing would, then runs onClearAction.
    void clearField();
    ColorButton* clearButton() const { return clearButton_; }

    // The border shown while a drag hovers; none otherwise.
    const std::optional<QColor>& dragBorderColor() const { return dragBorder_; }
    QColor currentBorderColor() const;

    // Whether the search filters the list now; it picks the icon.
    bool isFiltering() const { return filtering_; }
    void setFiltering(bool filtering);
    // The icon's images: the plain one, and the one while filtering (the
    // plain one serves when there is none). Without a plain one the field
    // shows no icon.
    const std::optional<ImageResource> iconNormal{ImageResource::searchTemplate};
    const std::optional<ImageResource> iconActive{ImageResource::searchFillTemplate};
    // The icon shown, tinted; none without an icon resource.
    const std::optional<QImage>& icon() const { return icon_; }
    double iconOpacity() const { return isEnabled() ? 1.0 : 0.3; }
    QRect iconFrame() const;

    // Icon, text, placeholder and token colours for the theme, the enabled
    // state and isFiltering.
    void updateAppearance();

    // The width the field asks its layout for (320 unless its owner sets one).
    void setPreferredWidth(int width);
    int preferredWidth() const { return preferredWidth_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    QMimeData* createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TagTokenRenderer;
    bool isTagDrag(const QDropEvent& event) const;
    void showDragBorder(Qt::KeyboardModifiers modifiers);
    void followText();
    void layoutChildren();
    // The position of the token under the point (viewport coordinates).
    std::optional<int> tokenPositionAt(QPointF point) const;
    bool selectTokenAt(QPointF point);

    TagTokenRenderer renderer_;
    std::map<int, Tag> tags_;
    int nextKey_ = 1;
    std::optional<QColor> dragBorder_;
    QPointer<ColorButton> clearButton_;
    bool filtering_ = false;
    int preferredWidth_ = 320;
    std::optional<QImage> icon_;
    // The placeholder as last laid out, its font and width on one line, and
    // the width it was wrapped to (0: one line).
    QStaticText placeholder_;
    QFont placeholderFont_;
    int placeholderLineWidth_ = 0;
    int placeholderWidth_ = 0;
};

} // namespace glyphora
