#include "pairing/FontCandidates.h"

#include <algorithm>

namespace glyphora {

void FontCandidates::add(const std::vector<CandidateFont>& fonts)
{
    for (const CandidateFont& font : fonts) {
        if (!font.family)
            continue;
        auto found = candidates.find(*font.family);
        if (found == candidates.end()) {
            list.push_back(*font.family);
            candidates.emplace(*font.family, std::vector<std::string>{font.id});
            continue;
        }
        std::vector<std::string>& ids = found->second;
        if (std::find(ids.begin(), ids.end(), font.id) == ids.end())
            ids.push_back(font.id);
    }
}

std::optional<std::size_t> FontCandidates::familyIndex(const std::string& fontID) const
{
    for (const auto& [family, ids] : candidates) {
        if (std::find(ids.begin(), ids.end(), fontID) == ids.end())
            continue;
        const auto position = std::find(list.begin(), list.end(), family);
        if (position != list.end())
            return std::size_t(position - list.begin());
    }
    return std::nullopt;
}

std::vector<std::string> FontCandidates::fontIDs(std::ptrdiff_t position) const
{
    if (position < 0 || std::size_t(position) >= list.size())
        return {};
    const auto found = candidates.find(list[std::size_t(position)]);
    return found == candidates.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> FontCandidates::removeAt(std::size_t position)
{
    if (position >= list.size())
        return {};
    const std::string family = list[position];
    list.erase(list.begin() + std::ptrdiff_t(position));
    std::vector<std::string> removed;
    if (auto found = candidates.find(family); found != candidates.end()) {
        removed = std::move(found->second);
        candidates.erase(found);
    }
    return removed;
}

} // namespace glyphora
