#include "ui/tables/TableGroupCells.h"

#include <algorithm>

namespace glyphora::TableGroupCells {

namespace {

constexpr double lineGap = 2;
constexpr double iconGap = 6;
constexpr double actionGap = 9;

void mirror(Rect& r, double width) { r.origin.x = width - r.origin.x - r.size.width; }

double centreY(const Rect& r) { return r.origin.y + r.size.height / 2; }

} // namespace

GroupCellFrames groupCell(const Size& cell, const Size& button, bool rightToLeft)
{
    GroupCellFrames frames;
    const double buttonCentreY = cell.height / 2 + 1;
    frames.button = {{(cell.width - button.width) / 2, buttonCentreY - button.height / 2}, button};
    const double lineY = buttonCentreY - 0.5;
    const double leadingEnd = std::max(0.0, frames.button.origin.x - lineGap);
    frames.leadingLine = {{0, lineY}, {leadingEnd, 1}};
    const double trailingStart = std::min(cell.width, frames.button.origin.x + button.width + lineGap);
    frames.trailingLine = {{trailingStart, lineY}, {std::max(0.0, cell.width - trailingStart), 1}};
    if (rightToLeft) {
        // The leading line is the right-hand one.
        mirror(frames.button, cell.width);
        mirror(frames.leadingLine, cell.width);
        mirror(frames.trailingLine, cell.width);
    }
    return frames;
}

ActionHeaderFrames actionHeader(const GroupHeaderLayout::Frames& texts, const std::optional<Size>& icon,
                                const std::optional<Size>& action, double rowWidth, bool rightToLeft)
{
    // Work left to right; the texts come mirrored in a right-to-left row.
    Rect title = texts.title;
    std::optional<Rect> supplement = texts.supplement;
    if (rightToLeft) {
        mirror(title, rowWidth);
        if (supplement)
            mirror(*supplement, rowWidth);
    }
    ActionHeaderFrames frames;
    if (icon)
        frames.icon = Rect{{title.origin.x - iconGap - icon->width, centreY(title) - icon->height / 2}, *icon};
    if (action) {
        double x = title.origin.x + title.size.width + actionGap;
        if (supplement)
            x = std::max(x, supplement->origin.x + supplement->size.width + actionGap);
        frames.action = Rect{{x, centreY(title) - 1 - action->height / 2}, *action};
    }
    if (rightToLeft) {
        if (frames.icon)
            mirror(*frames.icon, rowWidth);
        if (frames.action)
            mirror(*frames.action, rowWidth);
    }
    return frames;
}

} // namespace glyphora::TableGroupCells
