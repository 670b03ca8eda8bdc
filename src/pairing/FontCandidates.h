#pragma once
// The fonts a pairing window offers, grouped by family: the families in the
// order in which each was first added, and under each family the ids of its
// added fonts in arrival order, each once. Fonts without a family are never
// recorded. The list only grows through add(); removeAt() drops one family.
// Main thread only.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// One font as the candidates see it: its id and its family's name (none when
// the font has no family).
struct CandidateFont {
    std::string id;
    std::optional<std::string> family;
};

class FontCandidates {
public:
    // Family name to the ids of its fonts, in the order added.
    std::map<std::string, std::vector<std::string>> candidates;
    // The family names in first-seen order; the same names as the map's keys.
    std::vector<std::string> list;

    void add(const std::vector<CandidateFont>& fonts);
    // The position in `list` of the family that holds the id.
    std::optional<std::size_t> familyIndex(const std::string& fontID) const;
    // The ids of the family at the position; empty outside the list.
    std::vector<std::string> fontIDs(std::ptrdiff_t position) const;
    std::size_t count() const { return list.size(); }
    // Removes the family at the position and answers its ids (empty outside the list).
    std::vector<std::string> removeAt(std::size_t position);
};

} // namespace glyphora
