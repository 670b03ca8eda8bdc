#pragma once
// Among files of one batch that carry the same PostScript names, which go
// ahead: files that share no name with another file of the batch all go,
// in their order; the others are sorted by preference (stable, most
// preferred first) and each goes when none of its names was brought by a
// file that went before it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

struct BatchChoice {
    // Indexes into the batch: clean files in batch order, then the chosen
    // conflicting files in preference order.
    std::vector<std::size_t> ahead;
    // The conflicting files left out, in preference order.
    std::vector<std::size_t> leftOut;
};

// names[i] are the PostScript names of file i; isPreferred(a, b) is a strict
// preference between files a and b.
inline BatchChoice chooseAmongConflicts(const std::vector<std::vector<std::string>>& names,
                                        const std::function<bool(std::size_t, std::size_t)>& isPreferred)
{
    std::unordered_set<std::string> seen;
    std::unordered_set<std::string> duplicated;
    for (const auto& fileNames : names) {
        // A name that occurs twice in one file does not conflict with itself.
        for (const auto& name : fileNames) {
            if (seen.contains(name))
                duplicated.insert(name);
        }
        seen.insert(fileNames.begin(), fileNames.end());
    }
    BatchChoice choice;
    std::vector<std::size_t> conflicting;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool clean = std::none_of(names[i].begin(), names[i].end(),
                                        [&](const std::string& name) { return duplicated.contains(name); });
        (clean ? choice.ahead : conflicting).push_back(i);
    }
    std::stable_sort(conflicting.begin(), conflicting.end(), isPreferred);
    std::unordered_set<std::string> taken;
    for (std::size_t i : conflicting) {
        const bool free =
            std::none_of(names[i].begin(), names[i].end(), [&](const std::string& name) { return taken.contains(name); });
        if (free) {
            taken.insert(names[i].begin(), names[i].end());
            choice.ahead.push_back(i);
        } else {
            choice.leftOut.push_back(i);
        }
    }
    return choice;
}

} // namespace glyphora
