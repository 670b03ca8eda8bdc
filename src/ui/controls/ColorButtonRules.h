#pragma once
// The display rules of the kit's colour button, apart from the widget: which
// of four states it shows, and which colour, fill and image each state takes,
// falling back on roles of the current theme where the button has no value of
// its own.

#include "foundation/Geometry.h"
#include "foundation/SRGBColor.h"
#include "ui/base/EdgeInsets.h"
#include "ui/theme/Theme.h"

#include <optional>

namespace glyphora {

enum class ButtonStatus { normal, pressed, active, disabled };

// The button's own flags, from which its status is derived each time.
struct ButtonFlags {
    bool enabled = true;
    bool highlighted = false; // the mouse is down on it
    bool on = false;
    bool showState = true;
    bool showPressed = true;
    bool showPressedIfActive = true;
};

ButtonStatus buttonStatus(const ButtonFlags& flags);

// One value per state; `pressedActive` is the pressed value while the button is on.
template <typename T>
struct ButtonStateValues {
    std::optional<T> normal;
    std::optional<T> pressed;
    std::optional<T> pressedActive;
    std::optional<T> active;
    std::optional<T> disabled;
};

// The title and image colour. `disabledText` is the desktop's colour of
// disabled control text, which a disabled button always uses.
SRGBColor buttonTitleColor(ButtonStatus status, bool on, const ButtonStateValues<SRGBColor>& colors,
                           const Theme& theme, const SRGBColor& disabledText);
SRGBColor buttonBorderColor(ButtonStatus status, bool on, const ButtonStateValues<SRGBColor>& colors,
                            const Theme& theme, const SRGBColor& disabledText);

// The fill and the image: no theme fallback, none means no fill or no image
// for the state. The normal value serves the disabled state as fill.
template <typename T>
std::optional<T> buttonFill(ButtonStatus status, bool on, bool showState, const ButtonStateValues<T>& fills)
{
    switch (status) {
    case ButtonStatus::normal:
    case ButtonStatus::disabled:
        return fills.normal;
    case ButtonStatus::pressed:
        if (on && showState)
            return fills.pressedActive ? fills.pressedActive : fills.active;
        return fills.pressed;
    case ButtonStatus::active:
        return fills.active;
    }
    return std::nullopt;
}

// No state falls back on another's image.
template <typename T>
std::optional<T> buttonImage(ButtonStatus status, bool on, bool showState, const ButtonStateValues<T>& images)
{
    switch (status) {
    case ButtonStatus::normal:
        return images.normal;
    case ButtonStatus::pressed:
        return on && showState ? images.pressedActive : images.pressed;
    case ButtonStatus::active:
        return images.active;
    case ButtonStatus::disabled:
        return images.disabled;
    }
    return std::nullopt;
}

// The flags that writing a status sets; `on` is kept for `pressed`.
ButtonFlags flagsForStatus(ButtonFlags flags, ButtonStatus status);

// The button's natural size: its content grown by the padding, 8 more in
// height, and 6 more in width for an image without a title.
Size buttonIntrinsicSize(Size content, const EdgeInsets& padding, bool imageOnly);

// A press turns into the alternate action when the pointer has moved more
// than this far (straight-line distance) from where it went down.
inline constexpr double buttonDragDistance = 3;
bool buttonMovedBeyondDragDistance(Point start, Point now);

} // namespace glyphora
