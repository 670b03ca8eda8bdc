#pragma once
// The choices of an options row: groups of options, each an item title, the
// value it stands for and an optional explanation shown under the menu while
// it is the chosen one. Qt-free so that the lookup can be tested as a table.

#include <optional>
#include <string>
#include <vector>

namespace glyphora::Settings {

template <typename T>
struct Option {
    std::string title;
    T value;
    std::optional<std::string> info;

    bool operator==(const Option&) const = default;
};

// Each inner list is one group; groups are shown with a separator between them.
template <typename T>
using OptionGroups = std::vector<std::vector<Option<T>>>;

// The first option, in group order, whose value equals `value`; null when none does.
template <typename T>
const Option<T>* selectedOption(const OptionGroups<T>& groups, const T& value)
{
    for (const auto& group : groups)
        for (const auto& option : group)
            if (option.value == value)
                return &option;
    return nullptr;
}

// The info shown under the menu for the current value: the first matching
// option's, none when no option matches or the match has none.
template <typename T>
std::optional<std::string> selectedInfo(const OptionGroups<T>& groups, const T& value)
{
    const Option<T>* option = selectedOption(groups, value);
    return option ? option->info : std::nullopt;
}

} // namespace glyphora::Settings
