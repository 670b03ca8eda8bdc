#include "exchange/BackupFamilyExports.h"

#include "storage/Database.h"
#include "storage/repos/FamilyRepo.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/repos/PrimaryFontRepo.h"

namespace glyphora::exchange {

std::vector<FamilyDescriptor> StoredFamilyExports::exportCustomFamilies()
{
    Storage::FamilyRepo repo;
    Database& database = *repo.db();
    std::vector<FamilyDescriptor> families;
    for (const auto& family : repo.customFamilies()->objects()) {
        FamilyDescriptor descriptor{family.name, {}};
        for (const auto& font : database.backLinks(ManagedFamily::fonts, family.key))
            descriptor.fonts.push_back(font.descriptor());
        families.push_back(std::move(descriptor));
    }
    return families;
}

std::vector<FontDescriptor> StoredFamilyExports::exportExplicitPrimaryFonts()
{
    PrimaryFontRepo repo;
    std::vector<FontDescriptor> fonts;
    for (const auto& font : repo.primaryFonts()->objects())
        fonts.push_back(font.descriptor());
    return fonts;
}

} // namespace glyphora::exchange
