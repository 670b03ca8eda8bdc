#include "ui/tables/GroupHeaderLayout.h"

#include <algorithm>

namespace glyphora::GroupHeaderLayout {

namespace {

constexpr double trailingMargin = 16;
constexpr double lineInset = 3;

Rect lineOf(const Size& row) { return {{0, row.height - lineInset - 1}, {row.width, 1}}; }

void mirror(Frames& frames, double width)
{
    auto flip = [width](Rect& r) { r.origin.x = width - r.origin.x - r.size.width; };
    flip(frames.title);
    if (frames.button)
        flip(*frames.button);
    if (frames.supplement)
        flip(*frames.supplement);
}

// Title and supplement from `start`: the supplement gives way first.
void placeTexts(Frames& frames, const Input& input, double start, double gap, double titleY,
                double supplementBottom)
{
    const double end = input.row.width - trailingMargin;
    const double titleWidth = std::min(input.title.width, std::max(0.0, end - start));
    frames.title = {{start, titleY}, {titleWidth, input.title.height}};
    if (input.supplement) {
        const double from = start + titleWidth + gap;
        const double width = std::min(input.supplement->width, std::max(0.0, end - from));
        frames.supplement = Rect{{from, supplementBottom - input.supplement->height}, {width, input.supplement->height}};
    }
}

} // namespace

Frames groupHeader(const Input& input)
{
    Frames frames;
    frames.line = lineOf(input.row);
    const double titleY = input.row.height - 10 - input.title.height;
    placeTexts(frames, input, 26, 6, titleY, titleY + input.title.height);
    if (input.rightToLeft)
        mirror(frames, input.row.width);
    return frames;
}

Frames familyHeader(const Input& input, double activationColumnWidth, double buttonHeight)
{
    Frames frames;
    frames.line = lineOf(input.row);
    const double centreY = input.row.height / 2;
    const double buttonWidth = activationColumnWidth + 14;
    frames.button = Rect{{10, centreY - buttonHeight / 2}, {buttonWidth, buttonHeight}};
    const double titleY = centreY - input.title.height / 2;
    // The supplement's box ends with the title's; whoever paints puts its
    // text on the title's baseline.
    placeTexts(frames, input, 10 + buttonWidth + 5, 8, titleY, titleY + input.title.height);
    if (input.rightToLeft)
        mirror(frames, input.row.width);
    return frames;
}

} // namespace glyphora::GroupHeaderLayout
