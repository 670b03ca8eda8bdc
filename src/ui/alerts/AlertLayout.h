#pragma once
// The sizes and checks of the alert service that need no widgets.

#include "foundation/Alerting.h"
#include "foundation/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

namespace alertlayout {

// The scrolling list under an alert's texts: 280 wide, or 360 when its first
// line is longer than 40 characters (user-perceived ones); 80 high, or 140
// with more than 10 lines.
Size listAccessorySize(const std::vector<std::string>& items);

// Which button answers what, by position. The default (Return) is the
// alert's defaultButton, else the first, but never the destructive one: then
// it is the button that Escape answers. Escape and the window's close button
// answer the last button that is not destructive. An alert whose only button
// is destructive has no default. Positions count the single OK button of an
// alert without buttons.
struct AlertAnswers {
    std::optional<std::size_t> preferred;
    std::size_t escape = 0;
    std::optional<std::size_t> destructive;
};
AlertAnswers alertAnswers(const Alert& alert);

// The content size of the progress sheet.
inline constexpr Size progressSheetSize{300, 100};

// Whether a help link may be opened: only web pages (http and https, in any
// case), never a file, a program's scheme or a script.
bool isOpenableHelpLink(std::string_view url);

} // namespace alertlayout

} // namespace glyphora
