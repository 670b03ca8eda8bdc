#include "foundation/CommonPrefix.h"

#include "foundation/UnicodeScalars.h"

#include <algorithm>

namespace glyphora {

std::string commonPrefix(std::u32string_view separators, const std::vector<std::string>& strings)
{
    if (strings.empty())
        return {};
    // UTF-8 byte order is code point order, so the extremes bound the whole list.
    const std::string* smallest = &strings.front();
    const std::string* largest = &strings.front();
    for (const auto& text : strings) {
        if (text < *smallest)
            smallest = &text;
        else if (text > *largest)
            largest = &text;
    }
    const std::u32string low = unicodeScalars(*smallest);
    const std::u32string high = unicodeScalars(*largest);
    std::size_t shared = 0;
    while (shared < low.size() && shared < high.size() && low[shared] == high[shared])
        ++shared;
    if (separators.empty() || shared == low.size())
        return utf8String(std::u32string_view(low).substr(0, shared));

    auto isSeparator = [&](char32_t c) { return separators.find(c) != std::u32string_view::npos; };
    // The character just after the shared part may itself be the separator
    // that ends the last whole word.
    std::size_t cut = std::min(shared, low.size() - 1) + 1;
    while (cut > 0 && !isSeparator(low[cut - 1]))
        --cut;
    if (cut == 0)
        return {};
    const std::size_t separatorAt = cut - 1;
    std::size_t end = separatorAt;
    while (end > 0 && isSeparator(low[end - 1]))
        --end;
    if (end == 0)
        return utf8String(std::u32string_view(low).substr(0, separatorAt + 1));
    return utf8String(std::u32string_view(low).substr(0, end));
}

} // namespace glyphora
