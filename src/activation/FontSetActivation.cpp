#include "activation/FontSetActivation.h"

#include "activation/ActivationTags.h"
#include "foundation/Match.h"

namespace glyphora {

FontSetActivation::FontSetActivation(TagTest isTagged, FileOf fileOf, ProtectedTest isProtected)
    : isTagged_(std::move(isTagged)), fileOf_(std::move(fileOf)), isProtected_(std::move(isProtected))
{
}

CellActivation FontSetActivation::activation(const std::vector<ManagedFont>& fonts) const
{
    Match active = Match::none;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const bool tagged = isTagged_(fonts[i], activationtags::active);
        if (i == 0) {
            active = tagged ? Match::all : Match::none;
        } else if ((active == Match::all) != tagged) {
            active = Match::some;
            break;
        }
    }
    if (active == Match::none)
        return {CellActivation::Kind::none, false};

    for (const ManagedFont& font : fonts)
        if (auto file = fileOf_(font); file && isProtected_(*file))
            return {CellActivation::Kind::protectedFonts, false};

    bool alternate = false;
    for (const ManagedFont& font : fonts)
        if ((alternate = isTagged_(font, activationtags::tempActive)))
            break;
    return {active == Match::some ? CellActivation::Kind::half : CellActivation::Kind::full, alternate};
}

} // namespace glyphora
