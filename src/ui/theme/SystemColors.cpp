#include "ui/theme/SystemColors.h"

#include <optional>

namespace glyphora {

namespace {
std::optional<SystemColors>& installedSlot(Appearance appearance)
{
    static std::optional<SystemColors> light;
    static std::optional<SystemColors> dark;
    return appearance == Appearance::dark ? dark : light;
}

SRGBColor grey(double value, double alpha = 1)
{
    return {value, value, value, alpha};
}
} // namespace

std::string_view appearanceName(Appearance appearance)
{
    return appearance == Appearance::dark ? "dark" : "light";
}

SRGBColor SystemColors::operator[](SystemColor color) const
{
    switch (color) {
    case SystemColor::text:
        return text;
    case SystemColor::textBackground:
        return textBackground;
    case SystemColor::label:
        return label;
    case SystemColor::secondaryLabel:
        return secondaryLabel;
    case SystemColor::controlBackground:
        return controlBackground;
    case SystemColor::systemBlue:
        break;
    }
    return systemBlue;
}

SystemColors SystemColors::defaults(Appearance appearance)
{
    if (appearance == Appearance::dark)
        return {grey(1), grey(0.117647), grey(1, 0.85), grey(1, 0.55), grey(0.117647), {0.039216, 0.517647, 1, 1}};
    return {grey(0), grey(1), grey(0, 0.85), grey(0, 0.5), grey(1), {0, 0.478431, 1, 1}};
}

SystemColors SystemColors::installed(Appearance appearance)
{
    const auto& slot = installedSlot(appearance);
    return slot ? *slot : defaults(appearance);
}

void SystemColors::install(Appearance appearance, const SystemColors& colors)
{
    installedSlot(appearance) = colors;
}

void SystemColors::resetForTesting()
{
    installedSlot(Appearance::light).reset();
    installedSlot(Appearance::dark).reset();
}

} // namespace glyphora
