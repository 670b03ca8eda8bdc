#include "storage/ManagedFamily.h"

#include "foundation/TextHelpers.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"

namespace glyphora {

namespace {

StorePredicate fontsOf(ObjectKey family)
{
    return StorePredicate::compare("family", StorePredicate::Operator::equal, family);
}

} // namespace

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

std::optional<ManagedFont> ManagedFamily::neutralFont(Database& database) const
{
    return database.first<ManagedFont>({fontsOf(key), {{"neutral", true}}});
}

std::vector<ManagedFont> ManagedFamily::sortedFonts(Database& database) const
{
    return database.objects<ManagedFont>({fontsOf(key), sortedFontsOrder()});
}

} // namespace glyphora
