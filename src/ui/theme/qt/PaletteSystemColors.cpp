#include "ui/theme/qt/PaletteSystemColors.h"

#include "ui/theme/qt/ColorResolution.h"

namespace glyphora {

SystemColors systemColorsFromPalette(const QPalette& palette)
{
    SystemColors colors;
    colors.text = resolved(QPalette::Text, palette);
    colors.textBackground = resolved(QPalette::Base, palette);
    colors.label = resolved(QPalette::WindowText, palette);
    colors.secondaryLabel = resolved(QPalette::PlaceholderText, palette);
    colors.controlBackground = resolved(QPalette::Button, palette);
    colors.systemBlue = resolved(QPalette::Highlight, palette);
    return colors;
}

} // namespace glyphora
