#pragma once
// The colours and spacing of the confirmation popover, from its options and
// the interface theme. Read once when the popover is made.

#include "foundation/SRGBColor.h"
#include "ui/theme/Theme.h"

#include <optional>

namespace glyphora {

struct ConfirmOptions {
    bool isWarning = false;
    bool highlightedConfirmStyle = true;
    bool showCancel = true;
    bool showMessage = true;
};

struct ConfirmStyle {
    SRGBColor background;
    SRGBColor messageText;
    // The confirm button's title and border; none keeps the button's own.
    std::optional<SRGBColor> confirmTitle;
    std::optional<SRGBColor> confirmBorder;
    // The cancel button's border; none keeps the button's own.
    std::optional<SRGBColor> cancelBorder;
    // Both buttons.
    SRGBColor buttonFill;
    SRGBColor buttonPressed;
    // Between the edges and the parts: 16 with a message, 8 without.
    double spacing = 16;

    static ConfirmStyle make(const ConfirmOptions& options, const Theme& theme);
};

namespace popoversizes {
// The narrowest message line; with two spacings the confirmation is at
// least 272 wide when it shows a message.
inline constexpr double messageMinWidth = 240;
// The naming popover: a 240 × 30 field inset 8 on every side.
inline constexpr double nameFieldWidth = 240;
inline constexpr double nameFieldHeight = 30;
inline constexpr double nameInset = 8;
} // namespace popoversizes

} // namespace glyphora
