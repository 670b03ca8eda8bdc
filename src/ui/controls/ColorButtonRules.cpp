#include "ui/controls/ColorButtonRules.h"

#include <cmath>

namespace glyphora {

ButtonStatus buttonStatus(const ButtonFlags& flags)
{
    if (!flags.enabled)
        return ButtonStatus::disabled;
    if (flags.highlighted && flags.showPressed)
        return flags.on && !flags.showPressedIfActive ? ButtonStatus::active : ButtonStatus::pressed;
    if (flags.on && flags.showState)
        return ButtonStatus::active;
    return ButtonStatus::normal;
}

namespace {

SRGBColor pickColor(ButtonStatus status, bool on, const ButtonStateValues<SRGBColor>& colors,
                    const SRGBColor& normalDefault, const SRGBColor& pressedDefault, const SRGBColor& activeDefault,
                    const SRGBColor& disabledDefault)
{
    switch (status) {
    case ButtonStatus::normal:
        return colors.normal.value_or(normalDefault);
    case ButtonStatus::pressed:
        if (on && colors.pressedActive)
            return *colors.pressedActive;
        return colors.pressed.value_or(pressedDefault);
    case ButtonStatus::active:
        return colors.active.value_or(activeDefault);
    case ButtonStatus::disabled:
        return disabledDefault;
    }
    return normalDefault;
}

} // namespace

SRGBColor buttonTitleColor(ButtonStatus status, bool on, const ButtonStateValues<SRGBColor>& colors,
                           const Theme& theme, const SRGBColor& disabledText)
{
    // The disabled colour has no field of its own: a disabled title always
    // reads as disabled, whatever the owner set.
    return pickColor(status, on, colors, theme.Action, theme.ActionPressed, theme.Primary, disabledText);
}

SRGBColor buttonBorderColor(ButtonStatus status, bool on, const ButtonStateValues<SRGBColor>& colors,
                            const Theme& theme, const SRGBColor& disabledText)
{
    return pickColor(status, on, colors, theme.Interface, theme.ActionPressed, theme.Primary,
                     colors.disabled.value_or(disabledText));
}

ButtonFlags flagsForStatus(ButtonFlags flags, ButtonStatus status)
{
    switch (status) {
    case ButtonStatus::normal:
        flags.on = false;
        flags.highlighted = false;
        flags.enabled = true;
        break;
    case ButtonStatus::pressed:
        flags.highlighted = true;
        flags.enabled = true;
        break;
    case ButtonStatus::active:
        flags.on = true;
        flags.highlighted = false;
        flags.enabled = true;
        break;
    case ButtonStatus::disabled:
        flags.on = false;
        flags.enabled = false;
        flags.highlighted = false;
        break;
    }
    return flags;
}

Size buttonIntrinsicSize(Size content, const EdgeInsets& padding, bool imageOnly)
{
    return {content.width + padding.left + padding.right + (imageOnly ? 6 : 0),
            content.height + padding.top + padding.bottom + 8};
}

bool buttonMovedBeyondDragDistance(Point start, Point now)
{
    return std::hypot(now.x - start.x, now.y - start.y) > buttonDragDistance;
}

} // namespace glyphora
