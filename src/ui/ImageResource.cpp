#include "ui/ImageResource.h"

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
const ImageResource ImageResource::lockedMiniTemplate{"lockedMiniTemplate"};
const ImageResource ImageResource::activatedLockTemplate{"activatedLockTemplate"};
const ImageResource ImageResource::minusMiniTemplate{"minusMiniTemplate"};
const ImageResource ImageResource::activatedMinusTemplate{"activatedMinusTemplate"};
const ImageResource ImageResource::activatedMiniTemplate{"activatedMiniTemplate"};
const ImageResource ImageResource::activatedFullTemplate{"activatedFullTemplate"};
const ImageResource ImageResource::searchTemplate{"searchTemplate"};
const ImageResource ImageResource::searchFillTemplate{"searchFillTemplate"};

const std::vector<ImageResource>& ImageResource::all()
{
    static const std::vector<ImageResource> resources{
        hashtagMiniTemplate,   hashtagTemplate,       collectionMiniTemplate, bulletMiniOpenTemplate,
        kindMixedTemplate,     gridListTemplate,      lockedMiniTemplate,     activatedLockTemplate,
        minusMiniTemplate,     activatedMinusTemplate, activatedMiniTemplate, activatedFullTemplate,
        searchTemplate,        searchFillTemplate,
    };
    return resources;
}

} // namespace glyphora
