#pragma once
// The rules of the token search field and its suggestions window that need
// no widgets: where the window goes, how big its list is, and what a paste
// leaves of the pasted text.

#include "foundation/Geometry.h"

#include <string>
#include <string_view>

namespace glyphora {

// The list of the suggestions window: 210 wide, 113.2 high.
inline constexpr Size suggestionsListSize{210, 113.2};
// The window hangs this far below the field.
inline constexpr double suggestionsGap = 2;

// The top-left corner of the suggestions window for a field whose frame is
// `field` (y grows downwards): right edges aligned when the field's text
// starts on the left, left edges aligned otherwise; 2 below the field.
Point suggestionsWindowOrigin(const Rect& field, bool textStartsOnLeft);

// What a paste inserts: the text with every newline character (line feed,
// vertical tab, form feed, carriage return, next line, line and paragraph
// separators) turned into one space each. Invalid UTF-8 is kept as it is.
std::string singleLinePaste(std::string_view text);

} // namespace glyphora
