#include "window/FontMenuOrigin.h"

namespace glyphora {

FontMenuOrigin fontMenuOrigin(const FontMenuClick& click)
{
    using Kind = FontMenuOrigin::Kind;
    if (click.familyRowAlone)
        return {Kind::family, click.clickedFontID};
    // "single" always names its font: without one the menu concerns a selection.
    if (click.fontCount == 1 && click.clickedFontID)
        return {Kind::single, click.clickedFontID};
    return {Kind::targeted, click.clickedFontID};
}

} // namespace glyphora
