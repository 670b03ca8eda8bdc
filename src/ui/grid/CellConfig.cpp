#include "ui/grid/CellConfig.h"

#include "foundation/Preferences.h"

namespace glyphora {

std::string CellConfig::Activation::image(bool highContrast) const
{
    switch (kind) {
    case Kind::half:
        if (!highContrast)
            return "bulletMiniHalfTemplate";
        return alternate ? "activatedHalfTempTemplate" : "activatedHalfTemplate";
    case Kind::full:
        if (!highContrast)
            return "bulletMiniTemplate";
        return alternate ? "activatedFullTempTemplate" : "activatedFullTemplate";
    case Kind::hidden:
        return "bulletMiniTemplate";
    case Kind::none:
        return highContrast ? "activatedNoneTemplate" : "bulletMiniTemplate";
    case Kind::isProtected:
        return highContrast ? "activatedLockTemplate" : "lockedMiniTemplate";
    case Kind::unknown:
        break;
    }
    return "questionMiniTemplate";
}

CellConfig::Activation CellConfig::Activation::forFonts(std::size_t fonts, std::size_t active, bool session)
{
    if (fonts == 0)
        return hidden();
    if (active == 0)
        return inactive();
    return active >= fonts ? full(session) : half(session);
}

CellConfig::Action CellConfig::Action::forCellActionPrimary(long long value)
{
    if (value == 2)
        return {ActionType::details, "magnifyTemplate", HoverState::Modifier::none, false};
    if (value == 1)
        return {ActionType::collect, "collectionMiniTemplate", HoverState::Modifier::command, false};
    return {ActionType::collect, "collectionMiniTemplate", HoverState::Modifier::none, false};
}

CellConfig::Action CellConfig::Action::primary()
{
    return forCellActionPrimary(Preferences::shared().integer(Preferences::cellActionPrimary()));
}

} // namespace glyphora
