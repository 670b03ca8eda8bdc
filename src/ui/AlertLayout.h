#pragma once
// The sizes and checks of the alert service that need no widgets.

#include "foundation/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

namespace alertlayout {

// The scrolling list under an alert's texts: 280 wide, or 360 when its first
// line is longer than 40 characters (user-perceived ones); 80 high, or 140
// with more than 10 lines.
Size listAccessorySize(const std::vector<std::string>& items);

// The content size of the progress sheet.
inline constexpr Size progressSheetSize{300, 100};

// Whether a help link may be opened: only web pages (http and https, in any
// case), never a file, a program's scheme or a script.
bool isOpenableHelpLink(std::string_view url);

} // namespace alertlayout

} // namespace glyphora
