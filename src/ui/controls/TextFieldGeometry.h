#pragma once
// The layout of the kit's one-line text field: the insets of its text, where
// its icon and its clear button sit. The "start side" is where the text
// begins: the field is left-aligned, or naturally aligned in a left-to-right
// layout. The origin is the field's top-left corner.

#include "foundation/Geometry.h"

namespace glyphora {

struct TextFieldInsets {
    double leading = 6;  // the side where the text begins (the icon's side)
    double trailing = 6; // the other side (the clear button's side)
    double verticalOffset = 1;
    friend bool operator==(const TextFieldInsets&, const TextFieldInsets&) = default;
};

// The leading inset that makes room for an icon of the given width.
double textFieldIconInset(double iconPadding, double iconWidth);

// The clear button: at the far end on the start side, at x = 0 otherwise;
// 3 from the top and the bottom.
Rect textFieldClearButtonFrame(Size field, double buttonWidth, bool startSide);

// The icon: `iconPadding` from the start side's edge, centred vertically.
Rect textFieldIconFrame(Size field, Size icon, double iconPadding, bool startSide);

// Where the text is drawn, for content of height `contentHeight`: the x
// inset comes from the leading inset on the start side and from the
// trailing inset otherwise; the text is centred vertically (rounded half
// away from zero) and moved down by the vertical offset.
Rect textFieldTextRect(Size field, double contentHeight, const TextFieldInsets& insets, bool startSide);

} // namespace glyphora
