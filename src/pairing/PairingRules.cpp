#include "pairing/PairingRules.h"

#include <algorithm>
#include <cmath>

namespace glyphora::PairingRules {

int openingSidebarWidth(long long stored)
{
    return int(std::clamp<long long>(stored, kSidebarMin, kSidebarMax));
}

long long storedSidebarWidth(double width)
{
    return std::isfinite(width) ? static_cast<long long>(std::trunc(width)) : kSidebarMin;
}

bool startsDrag(double dx, double dy)
{
    return dx * dx + dy * dy > kDragThresholdSquared;
}

std::vector<RowPlace> rowPlaces(const std::vector<PairingModel::Candidate>& rows, double topOffset)
{
    std::vector<RowPlace> places;
    places.reserve(rows.size());
    double y = topOffset;
    for (const auto& row : rows) {
        places.push_back(RowPlace{row.blockID, y, row.height, row.isHidden});
        y += row.height;
    }
    return places;
}

std::optional<std::string> positionText(std::optional<std::size_t> index, std::size_t count,
                                        const std::string& ofWord)
{
    if (!index || *index >= count)
        return std::nullopt;
    return std::to_string(*index + 1) + " " + ofWord + " " + std::to_string(count);
}

std::string windowTitle(const std::string& name, int number)
{
    return number >= 2 ? name + " " + std::to_string(number) : name;
}

} // namespace glyphora::PairingRules
