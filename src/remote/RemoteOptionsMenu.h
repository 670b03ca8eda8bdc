#pragma once
// The "Sync Options" submenu of a remote location as data: the three formats
// with a check mark on the preferred one, a separator, and the additional
// language fonts with their check mark. A row's data names its choice
// ("format:static", "format:variable", "format:full", "includeForeign").

#include "locations/GoogleSourceState.h"
#include "foundation/MenuDescriptor.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

namespace RemoteOptionsMenu {

std::string title();
// "Prefer Static Fonts", "Prefer Variable Fonts", "Download All".
std::string formatTitle(GoogleSourceState::ItemFormat format);
MenuItems items(const GoogleSourceState& state);

// What the chosen row asks for.
struct Choice {
    std::optional<GoogleSourceState::ItemFormat> format;
    // The new value of includeForeign: the opposite of the row's check mark.
    std::optional<bool> includeForeign;
};
std::optional<Choice> choice(const MenuItemDescriptor& row);

} // namespace RemoteOptionsMenu

} // namespace glyphora
