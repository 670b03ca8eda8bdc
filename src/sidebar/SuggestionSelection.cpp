#include "sidebar/SuggestionSelection.h"

#include <algorithm>

namespace glyphora {

void SuggestionSelection::reset(std::size_t count)
{
    count_ = count;
    selected_.reset();
    hovered_.reset();
}

void SuggestionSelection::select(Row row)
{
    selected_ = row && *row < count_ ? row : std::nullopt;
}

void SuggestionSelection::selectFirst()
{
    select(count_ > 0 ? Row(0) : std::nullopt);
}

void SuggestionSelection::moveBy(int offset)
{
    if (count_ == 0) {
        selected_.reset();
        return;
    }
    if (selected_) {
        const auto last = static_cast<std::ptrdiff_t>(count_) - 1;
        const auto moved = std::clamp(static_cast<std::ptrdiff_t>(*selected_) + offset, std::ptrdiff_t{0}, last);
        selected_ = static_cast<std::size_t>(moved);
    } else {
        selected_ = offset < 0 ? count_ - 1 : 0;
    }
}

void SuggestionSelection::mouseEntered(Row row)
{
    hovered_ = row && *row < count_ ? row : std::nullopt;
}

void SuggestionSelection::mouseMoved()
{
    if (selected_ != hovered_)
        selected_ = hovered_;
}

void SuggestionSelection::mouseExited()
{
    selected_.reset();
}

} // namespace glyphora
