#pragma once
// A family of faces.

#include "storage/StoredObject.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;
struct ManagedFont;
struct SortDescriptor;

struct ManagedFamily {
    static constexpr ClassInfo info{"ManagedFamily", "family", "name"};

    ObjectKey key = 0;
    std::string name;
    std::optional<std::string> localizedName;
    std::string sortName;
    // True when at least one of its fonts has a familyName other than the family's name.
    bool isCustom = false;

    template <typename Self, typename Visit>
    static void fields(Self& self, Visit&& visit)
    {
        visit("name", self.name, folded);
        visit("localizedName", self.localizedName, folded);
        visit("sortName", self.sortName);
        visit("isCustom", self.isCustom);
    }

    // The faces of the family (ManagedFont.family).
    static constexpr BackLinkOf<ManagedFamily, ManagedFont> fonts{"fonts", "family"};

    // localizedName when present, else name.
    const std::string& displayName() const;
    // The lower-cased localized name (empty when absent) followed directly by the lower-cased name.
    void updateSortName();
    // Narrows the localized name to what it has in common with the localized
    // name of one more face ("Gothic Pro Ext" and "Gothic Pro" leave "Gothic
    // Pro"; none when they share nothing; a family without one takes the
    // face's) and renews the sort name. True when the family changed.
    bool narrowLocalizedName(const std::string& faceLocalizedName);

    // The order of sortedFonts(): width descending, then weight, slant and neutral ascending.
    static std::vector<SortDescriptor> sortedFontsOrder();
    // The face with the lowest neutral value; the first in the back link's order
    // wins a tie; none for a family without faces.
    std::optional<ManagedFont> neutralFont(Database& database) const;
    // The faces in the order of sortedFontsOrder().
    std::vector<ManagedFont> sortedFonts(Database& database) const;
};

} // namespace glyphora
