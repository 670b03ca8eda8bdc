#pragma once
// The check marks of the View menu's items, as rules over what an item
// carries: the main menu sets them from the settings in force when they
// change or when the menu opens. A rule that answers none leaves the item
// as it is.

#include "ui/theme/DisplayTheme.h"
#include "navigation/ViewAction.h"

#include <optional>

namespace glyphora::viewmenustates {

// A sort item is on for the ordering's key, whatever the direction; any
// other item of the sort submenu is off.
bool ordering(const ItemValue& value, const Ordering& current);
// A display-option item is on when the options hold all of its bits.
std::optional<bool> viewOption(const ItemValue& value, const DisplayOptions& options);
// An alignment item is on for the alignment; any other item is off.
bool alignment(const ItemValue& value, DisplayConfig::Alignment current);
std::optional<bool> layout(const ItemValue& value, Overview::Display current);
std::optional<bool> detail(const ItemValue& value, DetailTab current);
// Night Mode is on for the dark styles (night and the system's dark).
bool nightMode(DisplayTheme::Style style);

} // namespace glyphora::viewmenustates
