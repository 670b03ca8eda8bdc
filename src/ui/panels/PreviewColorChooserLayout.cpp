#include "ui/panels/PreviewColorChooserLayout.h"

#include <algorithm>

namespace glyphora {

namespace {

bool inCircle(const Rect& frame, Point point)
{
    const double radius = frame.size.width / 2;
    const double dx = point.x - (frame.origin.x + radius);
    const double dy = point.y - (frame.origin.y + frame.size.height / 2);
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace

PreviewColorChooserLayout PreviewColorChooserLayout::make(Size size, double cornerRadius, double swatchSize,
                                                          double swatchOverlap)
{
    PreviewColorChooserLayout layout;
    layout.cornerRadius = cornerRadius;
    layout.swatchSize = swatchSize;
    layout.swatchOverlap = swatchOverlap;

    const double contentHeight = std::max(0.0, size.height - 2 * inset);
    const double pairWidth = 2 * swatchSize - swatchOverlap;
    const double columnHeight = swatchSize + spacing + resetButtonSize;
    const double top = inset + (contentHeight - columnHeight) / 2;
    const double pairCentre = inset + pairWidth / 2;
    const double shift = (swatchSize - swatchOverlap) / 2;

    layout.textSwatch = {{pairCentre - shift - swatchSize / 2, top}, {swatchSize, swatchSize}};
    layout.backgroundSwatch = {{pairCentre + shift - swatchSize / 2, top}, {swatchSize, swatchSize}};
    layout.resetButton = {{pairCentre - resetButtonSize / 2, top + swatchSize + spacing},
                          {resetButtonSize, resetButtonSize}};

    const double sampleLeft = inset + pairWidth + spacing;
    const double sampleHeight = std::min(maxSampleHeight, contentHeight);
    layout.sampleBox = {{sampleLeft, inset + (contentHeight - sampleHeight) / 2},
                        {std::max(0.0, size.width - inset - sampleLeft), sampleHeight}};
    return layout;
}

std::optional<bool> PreviewColorChooserLayout::swatchAt(Point point, bool textSelected) const
{
    const Rect& top = textSelected ? textSwatch : backgroundSwatch;
    const Rect& below = textSelected ? backgroundSwatch : textSwatch;
    if (inCircle(top, point))
        return textSelected;
    if (inCircle(below, point))
        return !textSelected;
    return std::nullopt;
}

} // namespace glyphora
