#include "storage/ManagedFamily.h"

#include "foundation/TextHelpers.h"

namespace glyphora {

const std::string& ManagedFamily::displayName() const { return localizedName ? *localizedName : name; }

void ManagedFamily::updateSortName() { sortName = lowercased(localizedName.value_or("")) + lowercased(name); }

bool ManagedFamily::narrowLocalizedName(const std::string& faceLocalizedName)
{
    if (!localizedName) {
        if (faceLocalizedName.empty())
            return false; // stays none
        localizedName = faceLocalizedName;
    } else if (*localizedName == faceLocalizedName) {
        return false;
    } else {
        std::string common = longestCommonPrefix({*localizedName, faceLocalizedName});
        localizedName = common.empty() ? std::nullopt : std::optional<std::string>(std::move(common));
    }
    updateSortName();
    return true;
}

std::vector<SortDescriptor> ManagedFamily::sortedFontsOrder()
{
    return {{"width", false}, {"weight", true}, {"slant", true}, {"neutral", true}};
}

} // namespace glyphora
