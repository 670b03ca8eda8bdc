#include "ui/tables/IconLabelLayout.h"

#include <algorithm>

namespace glyphora::IconLabelLayout {

namespace {

constexpr double supplementGap = 4;
constexpr double supplementEnd = 2;
constexpr double iconMargin = 2;

Rect centred(double x, double width, double height, double cellHeight)
{
    return {{x, (cellHeight - height) / 2}, {width, height}};
}

Rect mirrored(const Rect& r, double cellWidth)
{
    return {{cellWidth - r.origin.x - r.size.width, r.origin.y}, r.size};
}

} // namespace

Frames layout(const Input& input)
{
    const double width = input.cell.width;
    const double height = input.cell.height;
    Frames frames;

    // Laid out left to right, then mirrored for right-to-left.
    double textStart = 0;
    double textLimit = width;
    if (input.icon) {
        Size icon = *input.icon;
        // Scaled down, never up, to keep its margins.
        const double room = std::max(0.0, height - 2 * iconMargin);
        if (icon.height > room && icon.height > 0) {
            icon.width *= room / icon.height;
            icon.height = room;
        }
        if (input.iconPosition == Position::leading) {
            frames.icon = centred(0, icon.width, icon.height, height);
            textStart = icon.width + iconGap;
        } else {
            frames.icon = centred(width - icon.width, icon.width, icon.height, height);
            textLimit = width - icon.width - iconGap;
        }
    }
    double textWidth = std::min(input.text.width, std::max(0.0, textLimit - textStart));
    if (input.supplement) {
        const double end = width - supplementEnd;
        const double room = std::max(0.0, end - textStart);
        double count = input.supplement->width;
        // The gap to the supplement stays even when the supplement is cut to nothing.
        textWidth = std::min(textWidth, std::max(0.0, room - supplementGap));
        if (input.prioritizeSupplement) {
            count = std::min(count, room);
            textWidth = std::min(textWidth, std::max(0.0, room - count - supplementGap));
        } else {
            count = std::min(count, std::max(0.0, room - textWidth - supplementGap));
        }
        frames.supplement = centred(end - count, count, input.supplement->height, height);
        frames.supplement->origin.y += 1;
    }
    frames.text = centred(textStart, textWidth, std::min(input.text.height, height), height);

    if (input.rightToLeft) {
        frames.text = mirrored(frames.text, width);
        if (frames.icon)
            frames.icon = mirrored(*frames.icon, width);
        if (frames.supplement)
            frames.supplement = mirrored(*frames.supplement, width);
    }
    return frames;
}

bool hitsContent(const Frames& frames, bool hasText, Point point, bool rightToLeft)
{
    const double x = point.x;
    if (hasText) {
        const Rect& t = frames.text;
        if (rightToLeft ? x > t.origin.x : x < t.origin.x + t.size.width)
            return true;
    }
    if (frames.supplement) {
        const Rect& s = *frames.supplement;
        if (rightToLeft ? x < s.origin.x + s.size.width : x > s.origin.x)
            return true;
    }
    if (frames.icon) {
        const Rect& i = *frames.icon;
        return x >= i.origin.x && x < i.origin.x + i.size.width && point.y >= i.origin.y &&
               point.y < i.origin.y + i.size.height;
    }
    return false;
}

} // namespace glyphora::IconLabelLayout
