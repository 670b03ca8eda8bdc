#pragma once
// The editable one-line field of the interface. It paints its own rounded
// border (the theme's Primary while it has the focus, else its border colour
// or the theme's Interface), shows an optional icon before the text and an
// optional clear button after it (ui/controls/TextFieldGeometry), lets a key
// sequence anywhere in its window move the focus into it, keeps the arrow
// keys for moving in the text while it has the focus (even where a menu
// uses them as shortcuts), and tells its owner when it gains the focus and
// when editing ends.
//
// Texts are plain text (a QLineEdit reads no markup). Main thread only.

#include "ui/controls/TextFieldGeometry.h"
#include "ui/theme/qt/Skinnable.h"

#include <QColor>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

class QShortcut;

namespace glyphora {

class ColorButton;

class TextField : public QLineEdit, public VibrancySwitch {
public:
    explicit TextField(double verticalOffset = 2, double padding = 6, QWidget* parent = nullptr);

    // Called when the field gains the focus, and when editing ends (Return,
    // or the focus leaving the field other than for its context menu).
    std::function<void()> onBecomeFirstResponder;
    std::function<void()> onResignFirstResponder;

    // The key sequence that moves the focus into the field from anywhere in
    // its window; an empty one removes it. It must match exactly: with
    // Ctrl+F, Ctrl+Shift+F does nothing.
    void setFocusKey(const QKeySequence& key);
    QKeySequence focusKey() const { return focusKey_; }

    // Border colour while the field has no focus; none means the theme's Interface.
    void setBorderColor(const std::optional<QColor>& color);
    QColor currentBorderColor() const;

    // The icon before the text; writing none removes it and gives the text
    // its room back.
    void setIcon(const std::optional<QImage>& icon);
    const std::optional<QImage>& icon() const { return icon_; }
    double iconPadding = 6;
    double textPadding() const { return textPadding_; }

    // Whether the field offers a clear button. Turned on while the field
    // holds text, the button shows only from the next change of the text.
    bool isClearable() const { return clearable_; }
    void setClearable(bool clearable);
    // The clear button while the field is clearable, else none.
    ColorButton* clearButton() const { return button_; }

    // Empties the field. With `asTyping`, the owner hears it as typing (textEdited).
    void clear(bool asTyping);

    // The placeholder in the colour given, or the field's text colour.
    void updatePlaceholder(const std::optional<QColor>& color);

    const TextFieldInsets& insets() const { return insets_; }
    // Whether the text starts at the left: left-aligned, or naturally aligned left to right.
    bool startsOnLeft() const;

    // The icon's frame; none without an icon.
    QRect iconFrame() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followText();
    void applyInsets();
    void layoutChildren();

    TextFieldInsets insets_;
    double textPadding_ = 6;
    std::optional<QColor> borderColor_;
    std::optional<QImage> icon_;
    bool clearable_ = false;
    QPointer<ColorButton> button_;
    QKeySequence focusKey_;
    QPointer<QShortcut> focusShortcut_;
};

// The pieces every text field of the kit shares: its clear button (hidden
// until there is text; 12 wide without padding, so 18 with the room an
// image-only button adds) and its rounded frame on the palette's Base.
ColorButton* makeFieldClearButton(QWidget* field);
void paintFieldFrame(QWidget& field, const QColor& border);

} // namespace glyphora
