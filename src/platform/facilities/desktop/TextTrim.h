#pragma once
// The desktop files this folder reads (desktop entries, os-release, the DMI
// table) pad their values with spaces, tabs and line ends.

#include <string_view>

namespace glyphora::desktop {

inline std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace glyphora::desktop
