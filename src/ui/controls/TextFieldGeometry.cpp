#include "ui/controls/TextFieldGeometry.h"

#include <cmath>

namespace glyphora {

double textFieldIconInset(double iconPadding, double iconWidth)
{
    // The text may come 2 closer than the padding after the icon.
    return iconPadding + iconWidth + iconPadding - 2;
}

Rect textFieldClearButtonFrame(Size field, double buttonWidth, bool startSide)
{
    return {{startSide ? field.width - buttonWidth : 0, 3}, {buttonWidth, field.height - 6}};
}

Rect textFieldIconFrame(Size field, Size icon, double iconPadding, bool startSide)
{
    const double x = startSide ? iconPadding : field.width - icon.width - iconPadding;
    return {{x, (field.height - icon.height) * 0.5}, icon};
}

Rect textFieldTextRect(Size field, double contentHeight, const TextFieldInsets& insets, bool startSide)
{
    const double x = startSide ? insets.leading : insets.trailing;
    const double y = std::round((field.height - contentHeight) * 0.5) + insets.verticalOffset;
    return {{x, y}, {field.width - insets.leading - insets.trailing, contentHeight}};
}

} // namespace glyphora
