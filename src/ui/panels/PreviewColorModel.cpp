#include "ui/panels/PreviewColorModel.h"

namespace glyphora {

void PreviewColorModel::setForeground(std::optional<SRGBColor> color)
{
    foreground_ = std::move(color);
    changes_.notify();
}

void PreviewColorModel::setBackground(std::optional<SRGBColor> color)
{
    background_ = std::move(color);
    changes_.notify();
}

void PreviewColorModel::setTargetingForeground(bool targeting)
{
    changes_.notify();
    isTargetingForeground_ = targeting;
    if (onChangeTarget)
        onChangeTarget();
}

} // namespace glyphora
