#include "pairing/PairingFontSource.h"

#include "library/FontItem.h"
#include "library/FontProvider.h"
#include "library/MainStorage.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"

namespace glyphora {

StoragePairingFontSource::StoragePairingFontSource(std::shared_ptr<MainStorage> storage)
    : storage_(std::move(storage))
{
}

std::vector<PairingFont> StoragePairingFontSource::fonts(const std::vector<std::string>& ids)
{
    std::vector<PairingFont> found;
    if (!storage_ || !storage_->fontRepo() || ids.empty())
        return found;
    FontRepo& repo = *storage_->fontRepo();
    for (ManagedFont& font : repo.fonts(ids)) {
        PairingFont entry{std::move(font), std::nullopt, {}};
        if (entry.font.family && repo.db()) {
            if (auto family = repo.db()->object(entry.font.family)) {
                entry.familyName = family->name;
                entry.familyDisplayName = family->displayName();
            }
        }
        found.push_back(std::move(entry));
    }
    return found;
}

std::shared_ptr<const FontItem> StoragePairingFontSource::displayItem(const std::string& id)
{
    if (!storage_ || !storage_->fontProvider())
        return nullptr;
    FontProvider& provider = *storage_->fontProvider();
    if (!id.empty() && storage_->fontRepo()) {
        if (auto font = storage_->fontRepo()->font(id))
            if (auto item = provider.getFontItem(*font))
                return std::make_shared<const FontItem>(std::move(*item));
    }
    return std::make_shared<const FontItem>(provider.placeholderFontItem());
}

} // namespace glyphora
