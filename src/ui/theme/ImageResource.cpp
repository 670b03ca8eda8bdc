#include "ui/theme/ImageResource.h"

namespace glyphora {

bool ImageResource::isTemplate() const
{
    static constexpr std::string_view suffix = "Template";
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const ImageResource ImageResource::hashtagMiniTemplate{"hashtagMiniTemplate"};
const ImageResource ImageResource::hashtagTemplate{"hashtagTemplate"};
const ImageResource ImageResource::collectionMiniTemplate{"collectionMiniTemplate"};
const ImageResource ImageResource::bulletMiniOpenTemplate{"bulletMiniOpenTemplate"};
const ImageResource ImageResource::kindMixedTemplate{"kindMixedTemplate"};
const ImageResource ImageResource::gridListTemplate{"gridListTemplate"};
const ImageResource ImageResource::detailListTemplate{"detailListTemplate"};
const ImageResource ImageResource::lockedMiniTemplate{"lockedMiniTemplate"};
const ImageResource ImageResource::activatedLockTemplate{"activatedLockTemplate"};
const ImageResource ImageResource::minusMiniTemplate{"minusMiniTemplate"};
const ImageResource ImageResource::activatedMinusTemplate{"activatedMinusTemplate"};
const ImageResource ImageResource::activatedMiniTemplate{"activatedMiniTemplate"};
const ImageResource ImageResource::activatedFullTemplate{"activatedFullTemplate"};
const ImageResource ImageResource::symbolActivatedFull{"symbolActivatedFull"};
const ImageResource ImageResource::symbolActivatedFullTemp{"symbolActivatedFullTemp"};
const ImageResource ImageResource::symbolActivatedNone{"symbolActivatedNone"};
const ImageResource ImageResource::symbolFilterAdd{"symbol.line.3.horizontal.decrease.badge.plus"};
const ImageResource ImageResource::symbolFilterInverse{"symbol.line.3.horizontal.decrease.badge.xmark"};
const ImageResource ImageResource::symbolLocation{"symbolLocation"};
const ImageResource ImageResource::markerSymbol{"marker.symbol"};

const ImageResource ImageResource::symbolPreview{"symbolPreview"};
const ImageResource ImageResource::symbolCompare{"symbolCompare"};
const ImageResource ImageResource::symbolPairing{"symbolPairing"};
const ImageResource ImageResource::symbolFamily{"symbolFamily"};
const ImageResource ImageResource::symbolTrackingIncrease{"symbolTrackingIncrease"};
const ImageResource ImageResource::symbolTrackingDecrease{"symbolTrackingDecrease"};
const ImageResource ImageResource::symbolVariable{"symbolVariable"};
const ImageResource ImageResource::searchTemplate{"searchTemplate"};
const ImageResource ImageResource::searchFillTemplate{"searchFillTemplate"};
const ImageResource ImageResource::arrowLinkRightLight{"arrowLinkRightLight"};
const ImageResource ImageResource::arrowLinkLeftLight{"arrowLinkLeftLight"};
const ImageResource ImageResource::sidebarTemplate{"sidebarTemplate"};
const ImageResource ImageResource::mergeTemplate{"mergeTemplate"};
const ImageResource ImageResource::splitTemplate{"splitTemplate"};
const ImageResource ImageResource::checkmarkTemplate{"checkmarkTemplate"};
const ImageResource ImageResource::vectorRectTemplate{"vectorRectTemplate"};
const ImageResource ImageResource::arrowUpDownTemplate{"arrowUpDownTemplate"};
const ImageResource ImageResource::sortTemplate{"sortTemplate"};
const ImageResource ImageResource::appIcon{"appIcon"};

const std::vector<ImageResource>& ImageResource::all()
{
    static const std::vector<ImageResource> resources{
        hashtagMiniTemplate,   hashtagTemplate,       collectionMiniTemplate, bulletMiniOpenTemplate,
        kindMixedTemplate,     gridListTemplate,      lockedMiniTemplate,     activatedLockTemplate,
        minusMiniTemplate,     activatedMinusTemplate, activatedMiniTemplate, activatedFullTemplate,
        symbolPreview,         symbolTrackingIncrease, symbolTrackingDecrease, symbolVariable,
        symbolActivatedFull,   symbolActivatedFullTemp, symbolActivatedNone,  symbolFilterAdd,
        symbolFilterInverse,   symbolLocation,         markerSymbol,
        searchTemplate,        searchFillTemplate,     sidebarTemplate,        mergeTemplate,
        splitTemplate,         checkmarkTemplate,      vectorRectTemplate,     arrowUpDownTemplate,
        sortTemplate,
        arrowLinkRightLight,   arrowLinkLeftLight,     appIcon,                detailListTemplate,
        symbolCompare,         symbolPairing,          symbolFamily,
    };
    return resources;
}

} // namespace glyphora
