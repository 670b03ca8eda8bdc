#include "ui/alerts/ConfirmStyle.h"

namespace glyphora {

ConfirmStyle ConfirmStyle::make(const ConfirmOptions& options, const Theme& theme)
{
    ConfirmStyle style;
    const bool warningWithMessage = options.isWarning && options.showMessage;
    style.background = warningWithMessage ? theme.Secondary : theme.PopoverBase;
    style.messageText = options.isWarning ? theme.Base : theme.Action;
    if (options.highlightedConfirmStyle) {
        style.confirmTitle = options.isWarning ? theme.Secondary : theme.Primary;
        if (!options.isWarning)
            style.confirmBorder = theme.Primary;
        else
            style.confirmBorder = options.showMessage ? theme.Base : theme.Secondary;
    }
    if (options.isWarning)
        style.cancelBorder = theme.Base;
    style.buttonFill = theme.Base;
    style.buttonPressed = theme.InterfacePressed;
    style.spacing = options.showMessage ? 16 : 8;
    return style;
}

} // namespace glyphora
