#pragma once
// The button of the whole interface: toolbar and header buttons, badges,
// toggles, switcher segments, the clear button of text fields. It paints its
// own fill, border, image and title, each chosen for one of four states
// (ui/controls/ColorButtonRules) with fallbacks on roles of the current theme, read at
// every paint.
//
// A second action (alternateAction) is reached by a right click, a long
// press (the "longPressDelay" preference) or a drag of more than 3 pixels
// that starts on the button; a press that turns into it sends no click.
// Ctrl-click is an ordinary click (Ctrl is this desktop's command key).
//
// An attention effect flashes a tinted copy of the button over it. While
// the button has the keyboard focus it shows the focus ring (ui/theme/qt/FocusRing).
//
// Main thread only.

#include "ui/controls/ColorButtonRules.h"
#include "ui/base/EdgeInsets.h"
#include "ui/theme/qt/Skinnable.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

namespace glyphora {

class ColorButton : public QAbstractButton, public CustomSkinnable, public VibrancySwitch {
public:
    enum class ImagePosition { leading, trailing };

    explicit ColorButton(QWidget* parent = nullptr);

    // What the button stands for, for its owner.
    QVariant associatedValue;

    // Title and image colours per state; a setter repaints when the colour
    // changes. The disabled state always uses the desktop's disabled text colour.
    const ButtonStateValues<QColor>& colors() const { return colors_; }
    void setNormalColor(const std::optional<QColor>& color) { setTitleColor(colors_.normal, color); }
    void setPressedColor(const std::optional<QColor>& color) { setTitleColor(colors_.pressed, color); }
    void setPressedActiveColor(const std::optional<QColor>& color) { setTitleColor(colors_.pressedActive, color); }
    void setActiveColor(const std::optional<QColor>& color) { setTitleColor(colors_.active, color); }
    // Border colours (the disabled one included), fills and images per state.
    const ButtonStateValues<QColor>& borderColors() const { return borderColors_; }
    void setBorderColors(const ButtonStateValues<QColor>& colors);
    // The disabled fill is the normal one; `disabled` is not read.
    const ButtonStateValues<QColor>& fillColors() const { return fillColors_; }
    void setFillColors(const ButtonStateValues<QColor>& colors);
    const ButtonStateValues<QImage>& images() const { return images_; }
    void setImages(const ButtonStateValues<QImage>& images);
    // The tint of the template image when disabled; the disabled text colour unless set.
    void setDisabledImageColor(const std::optional<QColor>& color);

    // The image shown when the state has none of its own. A template image
    // is tinted in the state's colour at every paint.
    void setImage(const QImage& image, bool isTemplate = false);
    const std::optional<QImage>& templateImage() const { return templateImage_; }
    // The image the button shows now (after the last paint or status change).
    QImage shownImage();

    ImagePosition imagePosition() const { return imagePosition_; }
    void setImagePosition(ImagePosition position);

    // The display state, derived from the button's flags each time. Writing
    // `pressed` keeps the on state; `disabled` turns the button off.
    ButtonStatus status() const;
    void setStatus(ButtonStatus status);

    // The button's on state: its checked state when it is checkable.
    bool isOn() const;
    void setOn(bool on);

    QColor currentColor() const;
    QColor currentBorderColor() const;
    std::optional<QColor> currentFillColor() const;

    bool showState = true;
    bool showPressed = true;
    bool showPressedIfActive = true;

    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered);
    bool rounded() const { return rounded_; }
    void setRounded(bool rounded);
    // Takes precedence over rounded.
    bool circle() const { return circle_; }
    void setCircle(bool circle);

    const EdgeInsets& padding() const { return padding_; }
    void setPadding(const EdgeInsets& padding);

    std::function<void()> alternateAction;

    // Re-applies the theme: the skin with Theme::current(), then a repaint.
    using CustomSkinnable::applySkin;
    void applySkin();

    // Flashes a copy of the button tinted in `color` over it; with
    // bounceVertically set, the button also bounces by 9 pixels that way.
    void showAttention(std::optional<bool> bounceVertically, const QColor& color);
    QPointer<ColorButton> attentionCopy() const { return attentionCopy_; }
    // Shows the view at full opacity, fades it out after 0.9 s over 0.8 s
    // (at once under reduced motion), then calls the completion.
    static void flash(QWidget* view, std::function<void()> completion = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The desktop's colour of disabled control text.
    static QColor disabledTextColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void setTitleColor(std::optional<QColor>& field, const std::optional<QColor>& color);
    ButtonFlags flags() const;
    void updateImage();
    void fireAlternate();
    double cornerRadius() const;
    QSizeF contentSize() const;

    ButtonStateValues<QColor> colors_;
    ButtonStateValues<QColor> borderColors_;
    ButtonStateValues<QColor> fillColors_;
    ButtonStateValues<QImage> images_;
    std::optional<QColor> disabledImageColor_;
    std::optional<QImage> templateImage_;
    QImage shownImage_;
    ImagePosition imagePosition_ = ImagePosition::leading;
    bool on_ = false; // the on state of a button that is not checkable
    bool bordered_ = false;
    bool rounded_ = true;
    bool circle_ = false;
    EdgeInsets padding_{2, 8, 2, 8};
    QPointer<ColorButton> attentionCopy_;

    // One press watched for the alternate action.
    QTimer longPress_;
    QPointF pressStart_;
    bool watchingPress_ = false;
    bool fired_ = false;
};

} // namespace glyphora
