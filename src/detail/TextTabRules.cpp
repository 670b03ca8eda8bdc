#include "detail/TextTabRules.h"

#include <algorithm>
#include <cmath>

namespace glyphora::TextTabRules {

int toggledMaxWidth(int currentMaxWidth, double listWidth)
{
    if (currentMaxWidth != kUnlockedWidth)
        return kUnlockedWidth;
    if (!std::isfinite(listWidth) || listWidth < 0)
        return 0;
    return static_cast<int>(std::min(listWidth, double(kUnlockedWidth)));
}

bool isEnabled(BlockCommand command, const MenuContext& context)
{
    const bool needsTarget = command != BlockCommand::addNew && command != BlockCommand::paste;
    if (!context.hasTarget) {
        if (context.inMainMenu) {
            if (needsTarget && (!context.selectionCount || *context.selectionCount == 0))
                return false;
        } else if (needsTarget) {
            return false;
        }
    }
    if (command == BlockCommand::paste)
        return context.pasteboardHasBlocks;
    return true;
}

std::set<std::size_t> targetIndices(bool hasTarget, std::optional<std::size_t> target,
                                    const std::optional<std::set<std::size_t>>& selection, std::size_t blockCount)
{
    if (hasTarget) {
        if (!target || *target >= blockCount)
            return {};
        if (selection && selection->contains(*target))
            return *selection;
        return {*target};
    }
    if (selection)
        return *selection;
    std::set<std::size_t> all;
    for (std::size_t i = 0; i < blockCount; ++i)
        all.insert(i);
    return all;
}

MagnifyDrag::MagnifyDrag(Point start, Range size, Range lineHeight) : size_(size), lineHeight_(lineHeight)
{
    const auto extract = [](const Point& p) { return std::vector<Point>{p}; };
    horizontal_ = std::make_unique<Gesture>(start, size.value, kMultiplier, size.minimum, size.maximum, extract);
    vertical_ = std::make_unique<Gesture>(start, lineHeight.value, kMultiplier, lineHeight.minimum,
                                          lineHeight.maximum, extract);
}

bool MagnifyDrag::isActive() const
{
    return (horizontal_ && horizontal_->isActive()) || (vertical_ && vertical_->isActive());
}

MagnifyDrag::Step MagnifyDrag::drag(Point point)
{
    Step step;
    if (horizontal_) {
        horizontal_->track(point);
        if (!horizontal_->isActive() &&
            std::abs((point.x - horizontal_->startPoint().x) * kMultiplier) > kActivation) {
            horizontal_->begin();
            step.show = TextBlockInfoDisplay::size;
            vertical_.reset();
        }
        step.size = std::clamp(horizontal_->value(Gesture::Direction::east), size_.minimum, size_.maximum);
    }
    if (vertical_) {
        vertical_->track(point);
        if (!vertical_->isActive() && std::abs((point.y - vertical_->startPoint().y) * kMultiplier) > kActivation) {
            vertical_->begin();
            step.show = TextBlockInfoDisplay::lineHeight;
            horizontal_.reset();
            step.size.reset();
        }
        step.lineHeight =
            std::clamp(vertical_->value(Gesture::Direction::south), lineHeight_.minimum, lineHeight_.maximum);
    }
    return step;
}

double pinchedLineHeight(double raw, double magnification, double minimum, double maximum)
{
    return std::clamp(raw + magnification * 0.3, minimum, maximum);
}

double pinchedSize(double raw, double magnification, double minimum, double maximum)
{
    return std::clamp(raw + magnification * raw * 0.4, minimum, maximum);
}

std::optional<double> pageDownTarget(const std::vector<double>& blockTops, double visibleTop)
{
    for (double top : blockTops)
        if (top > visibleTop)
            return top;
    return std::nullopt;
}

std::optional<double> pageUpTarget(const std::vector<double>& blockTops, double visibleTop)
{
    for (auto it = blockTops.rbegin(); it != blockTops.rend(); ++it)
        if (*it < visibleTop)
            return *it;
    return std::nullopt;
}

std::optional<std::size_t> nextBlock(const std::vector<bool>& hasText, std::optional<std::size_t> last, bool toEnd)
{
    if (toEnd) {
        for (std::size_t i = hasText.size(); i > 0; --i)
            if (hasText[i - 1])
                return i - 1;
        return std::nullopt;
    }
    for (std::size_t i = last ? *last + 1 : 0; i < hasText.size(); ++i)
        if (hasText[i])
            return i;
    return std::nullopt;
}

std::optional<std::size_t> previousBlock(const std::vector<bool>& hasText, std::optional<std::size_t> last,
                                         bool toEnd)
{
    if (toEnd) {
        for (std::size_t i = 0; i < hasText.size(); ++i)
            if (hasText[i])
                return i;
        return std::nullopt;
    }
    const std::size_t end = last ? std::min(*last, hasText.size()) : hasText.size();
    for (std::size_t i = end; i > 0; --i)
        if (hasText[i - 1])
            return i - 1;
    return std::nullopt;
}

double BlockColumn::top(std::size_t index) const
{
    index = std::min(index, count);
    const std::size_t built = std::min(heights.size(), count - std::min(first, count));
    if (index <= first)
        return double(index) * estimated;
    double y = double(first) * estimated;
    const std::size_t inBuilt = std::min(index - first, built);
    for (std::size_t i = 0; i < inBuilt; ++i)
        y += heights[i];
    return y + double(index - first - inBuilt) * estimated;
}

std::optional<std::size_t> BlockColumn::blockAt(double y) const
{
    if (count == 0)
        return std::nullopt;
    if (!(y > 0) || estimated <= 0)
        return y > 0 ? std::optional<std::size_t>(count - 1) : std::optional<std::size_t>(0);
    const std::size_t built = std::min(heights.size(), count - std::min(first, count));
    const double builtTop = double(std::min(first, count)) * estimated;
    if (y < builtTop)
        return std::min(count - 1, std::size_t(y / estimated));
    double bottom = builtTop;
    for (std::size_t i = 0; i < built; ++i) {
        bottom += heights[i];
        if (y < bottom)
            return first + i;
    }
    const double past = (y - bottom) / estimated;
    const std::size_t after = first + built;
    if (past >= double(count - after))
        return count - 1;
    return std::min(count - 1, after + std::size_t(past));
}

std::pair<std::size_t, std::size_t> blockWindow(const BlockColumn& column, double top, double bottom)
{
    const auto first = column.blockAt(top);
    if (!first)
        return {0, 0};
    const std::size_t last = std::max(*first, column.blockAt(bottom).value_or(*first));
    return {*first, std::min({last + 1, *first + kMaxBuiltBlocks, column.count})};
}

} // namespace glyphora::TextTabRules
