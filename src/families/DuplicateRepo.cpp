#include "families/DuplicateRepo.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "storage/repos/FontRepo.h"

#include <algorithm>

namespace glyphora {

DuplicateRepo::Duplicate::Stored DuplicateRepo::Duplicate::stored() const
{
    Stored result;
    result.members.reserve(members.size());
    for (const auto& member : members)
        result.members.push_back(member.id);
    return result;
}

DuplicateRepo::DuplicateRepo(std::shared_ptr<Database> database) : database_(std::move(database)) {}

std::string DuplicateRepo::groupingKey(const ManagedFont& font, bool exact)
{
    if (!exact)
        return font.name;
    if (font.digest2)
        return std::to_string(*font.digest2) + " " + font.name;
    return std::to_string(font.digest) + "-" + font.name;
}

bool DuplicateRepo::hasMissingName(const ManagedFont& font)
{
    return font.name.starts_with("font00000");
}

std::unordered_map<std::string, std::vector<ManagedFont>> DuplicateRepo::group(const std::vector<ManagedFont>& fonts,
                                                                              bool exact)
{
    std::unordered_map<std::string, std::vector<ManagedFont>> groups;
    groups.reserve(fonts.size());
    for (const auto& font : fonts)
        groups[groupingKey(font, exact)].push_back(font);
    return groups;
}

std::vector<DuplicateRepo::Duplicate> DuplicateRepo::duplicates(bool exact)
{
    FontRepo repo = database_ ? FontRepo(database_) : FontRepo();
    std::vector<ManagedFont> all = repo.allFonts()->objects();

    std::vector<ManagedFont> missingName;
    std::vector<ManagedFont> named;
    named.reserve(all.size());
    for (auto& font : all) {
        if (hasMissingName(font))
            missingName.push_back(std::move(font));
        else
            named.push_back(std::move(font));
    }

    std::vector<Duplicate> result;
    for (auto& [key, members] : group(named, exact)) {
        if (members.size() < 2)
            continue;
        std::string name = members.front().name;
        result.push_back({std::move(name), std::move(members)});
    }
    // Sort keys once per group, not once per comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(result.size());
    for (std::size_t i = 0; i < result.size(); ++i)
        keys.emplace_back(localizedStandardSortKey(result[i].name), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Duplicate> sorted;
    sorted.reserve(result.size() + 1);
    for (const auto& [key, index] : keys)
        sorted.push_back(std::move(result[index]));

    if (!exact && !missingName.empty()) {
        sorted.push_back({tr("duplicates.missingname", "⚠️ Missing PostScript Name",
                             "The group of fonts without a usable PostScript name in the duplicates window"),
                          std::move(missingName)});
    }
    return sorted;
}

} // namespace glyphora
