#include "detail/DetailStorage.h"

#include "foundation/Preferences.h"

namespace glyphora {

DetailStorage::DetailStorage(std::optional<Detail> customInitial, Preferences& prefs)
    : customInitial_(customInitial), prefs_(prefs)
{
}

Detail DetailStorage::initial() const
{
    if (customInitial_)
        return *customInitial_;
    if (auto preferred = detailFromRaw(prefs_.integer(Preferences::preferredDetailContentView())))
        return *preferred;
    if (auto last = detailFromRaw(prefs_.integer(Preferences::lastDetailView())))
        return *last;
    return Detail::familyPreview;
}

void DetailStorage::shown(Detail detail)
{
    current_ = detail;
    prefs_.set(detailRawValue(detail), Preferences::lastDetailView());
    if (!isFamilyDetail(detail))
        prefs_.set(detailRawValue(detail), Preferences::lastDetailContentView());
}

Detail rememberedContentDetail(const Preferences& prefs)
{
    return detailFromRaw(prefs.integer(Preferences::lastDetailContentView())).value_or(Detail::characters);
}

std::string detailHeaderTitle(const std::string& fontName, std::size_t familySize, bool familyTargeted)
{
    if (familyTargeted && familySize >= 2)
        return fontName + " \u2022 " + std::to_string(familySize);
    return fontName;
}

std::vector<Detail> availableDetails(const DetailFontTraits& traits)
{
    std::vector<Detail> details;
    for (const Detail detail : allDetails) {
        if (detail == Detail::features && !traits.hasFeatures)
            continue;
        if (detail == Detail::variations && !traits.isVariable && !(traits.isColor && traits.hasPalettes))
            continue;
        details.push_back(detail);
    }
    return details;
}

} // namespace glyphora
