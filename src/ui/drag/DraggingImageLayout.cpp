#include "ui/drag/DraggingImageLayout.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

using M = DraggingImageMetrics;

// The transparent area around the label that the drag keeps for itself.
constexpr Size backgroundSize{300, 60};

} // namespace

const DraggingComponent* DraggingImageLayout::component(const std::string& key) const
{
    const auto found = std::find_if(components.begin(), components.end(),
                                    [&key](const DraggingComponent& c) { return c.key == key; });
    return found == components.end() ? nullptr : &*found;
}

Size badgeSize(Size textSize)
{
    const double height = textSize.height > M::badgeMinHeight ? std::round(textSize.height) : M::badgeMinHeight;
    return {std::max(std::round(textSize.width) + 8, height), height};
}

DraggingImageLayout layoutDraggingImage(const DraggingImageInput& input)
{
    const bool rtl = input.rightToLeft;
    const bool inlineIcon = input.icon && input.icon->kind == DraggingIconSpec::Kind::inlineIcon;
    const double iconRoom = inlineIcon ? 18 : 12;
    const double badgeRoom = input.badgeTextSize ? 4 : 0;

    DraggingImageLayout out;
    out.leftInset = (rtl ? badgeRoom : iconRoom) + 10;
    out.rightInset = (rtl ? iconRoom : badgeRoom) + 10;
    out.titleWidth = std::min(std::ceil(input.titleSize.width), M::maxTitleWidth);
    const double w = out.leftInset + out.titleWidth + out.rightInset;
    const double h = M::padding + input.titleSize.height + M::padding;
    out.label = {w, h};
    out.labelImage = {w + 2 * M::shadowBlur, h + 2 * M::shadowBlur};
    // Top-down: the shadow falls 2 points below the label, so the label sits
    // that much higher in its image.
    out.labelRect = {{M::shadowBlur, M::shadowBlur + M::shadowOffsetY}, out.label};

    out.components.push_back({"bg", {{rtl ? w - backgroundSize.width + 20 : -20, -15}, backgroundSize}});
    // The label's lower-left corner at the origin (y upwards).
    const double labelBottomInImage = out.labelImage.height - out.labelRect.origin.y - h;
    out.components.push_back({"label", {{-out.labelRect.origin.x, -labelBottomInImage}, out.labelImage}});

    if (input.badgeTextSize) {
        const Size b = badgeSize(*input.badgeTextSize);
        const double halfWidth = std::round(b.width / 2);
        const double x = rtl ? 2 - halfWidth : w - halfWidth - 2;
        // A wide badge would cover too much of the title: it rises.
        const double y = h - std::round(b.height / 2) - (b.width > 34 ? 1 : 4);
        out.components.push_back({"count", {{x, y}, b}});
    }

    if (input.icon) {
        const Size image{std::min(input.icon->imageSize.width, M::maxIconSide),
                         std::min(input.icon->imageSize.height, M::maxIconSide)};
        Rect icon{{0, 0}, image};
        if (inlineIcon) {
            icon.origin = {rtl ? w - 7 - image.width : 7, std::round((h - image.height) / 2)};
        } else {
            const double halfWidth = std::round(image.width / 2);
            icon.origin = {rtl ? w - halfWidth - 2 : 2 - halfWidth, h - std::round(image.height / 2)};
        }
        out.components.push_back({"icon", icon});

        const DragArrow arrow = input.icon->arrow;
        if (!inlineIcon && arrow != DragArrow::none) {
            const bool pointsRight = (arrow == DragArrow::leading) != rtl;
            const double x = pointsRight ? icon.origin.x - 8 : icon.origin.x + icon.size.width - 8;
            out.components.push_back({"arrow", {{x, icon.origin.y + 6}, input.arrowSize}, pointsRight});
        }
    }

    const Point shift{rtl ? 14 - w : -12, -12};
    for (DraggingComponent& c : out.components) {
        c.frame.origin.x += shift.x;
        c.frame.origin.y += shift.y;
    }
    return out;
}

} // namespace glyphora
