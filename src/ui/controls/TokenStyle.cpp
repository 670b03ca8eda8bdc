#include "ui/controls/TokenStyle.h"

namespace glyphora {

SRGBColor TokenStyle::text(bool highlighted) const
{
    if (textColor)
        return *textColor;
    return background(highlighted).isDark() ? SRGBColor{1, 1, 1, 1} : SRGBColor{0, 0, 0, 1};
}

} // namespace glyphora
