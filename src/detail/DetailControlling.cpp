#include "detail/DetailControlling.h"

namespace glyphora {

std::optional<Detail> detailFromRaw(std::int64_t raw)
{
    if (raw < 0 || raw >= static_cast<std::int64_t>(allDetails.size()))
        return std::nullopt;
    return allDetails[static_cast<std::size_t>(raw)];
}

const std::vector<double>& detailZoomSteps()
{
    static const std::vector<double> sizes{8, 12, 16, 24, 36, 48, 60, 72, 96, 144, 200, 300, 400, 600};
    return sizes;
}

std::vector<std::vector<Detail>> groupSwitcherItems(const std::vector<Detail>& details)
{
    std::vector<std::vector<Detail>> groups;
    std::vector<bool> keys;  // the kind of each group: family or not
    for (const Detail detail : details) {
        const bool family = isFamilyDetail(detail);
        std::size_t group = 0;
        while (group < keys.size() && keys[group] != family)
            ++group;
        if (group == keys.size()) {
            keys.push_back(family);
            groups.emplace_back();
        }
        groups[group].push_back(detail);
    }
    return groups;
}

} // namespace glyphora
