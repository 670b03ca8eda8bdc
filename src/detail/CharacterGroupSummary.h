#pragma once
// One line of the characters panel's group list: a character group, its
// display name and how many characters of the font fall into it.

#include <cstddef>
#include <string>
#include <vector>

namespace glyphora {

template <typename Group>
struct CharacterGroupSummary {
    Group group;
    std::string name;
    std::size_t count = 0;

    friend bool operator==(const CharacterGroupSummary&, const CharacterGroupSummary&) = default;
};

// One summary per entry of a map from group to that group's characters, in
// the map's own order (the panel sorts them into its sections itself); the
// name is the group's localizedName(). An empty map gives no summaries.
template <typename Groups>
auto groupSummaries(const Groups& groups)
{
    using Group = typename Groups::key_type;
    std::vector<CharacterGroupSummary<Group>> summaries;
    summaries.reserve(groups.size());
    for (const auto& [group, characters] : groups)
        summaries.push_back({group, group.localizedName(), characters.size()});
    return summaries;
}

} // namespace glyphora
