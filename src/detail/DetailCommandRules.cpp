#include "detail/DetailCommandRules.h"

namespace glyphora {

DetailQuickAttachTarget detailQuickAttachTarget(const DetailFontSets& sets, DetailFontOrigin origin)
{
    switch (origin) {
    case DetailFontOrigin::single: return {sets.header, false};
    case DetailFontOrigin::family: return {sets.family, false};
    case DetailFontOrigin::targeted: return {sets.targeted, true};
    case DetailFontOrigin::collected: return {sets.collected, true};
    }
    return {};
}

DetailPressMenu detailPressMenu(bool overActivation, bool overAction, bool actionCollects,
                                std::int64_t cellActionPrimary, bool fontIsCollected)
{
    if (overActivation)
        return DetailPressMenu::activation;
    const bool collects = overAction ? actionCollects : cellActionPrimary == 2;
    return collects && fontIsCollected ? DetailPressMenu::collection : DetailPressMenu::none;
}

} // namespace glyphora
