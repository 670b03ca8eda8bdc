#include "foundation/IndexSelection.h"

#include <algorithm>

namespace glyphora {

IndexSelection::IndexSelection(bool allowEmpty) : allowEmpty_(allowEmpty) {}

void IndexSelection::setIndices(std::set<Index> indices)
{
    indices_ = std::move(indices);
    notify();
}

SimpleNotifier<Void>::SubscriptionPtr IndexSelection::onChange(std::function<void()> handler)
{
    return notifier_.subscribe([handler = std::move(handler)](const Void&) { handler(); });
}

void IndexSelection::target(Index index, bool ranged, bool toggled)
{
    if (ranged)
        appendRangeTo(index);
    else if (toggled)
        toggle(index);
    else
        selectOnly(index);
}

void IndexSelection::selectOnly(Index index)
{
    anchor_ = index;
    last_ = index;
    indices_ = {index};
    notify();
}

void IndexSelection::toggle(Index index)
{
    anchor_ = index;
    if (!indices_.contains(index)) {
        last_ = index;
        indices_.insert(index);
        notify();
        return;
    }
    if (!allowEmpty_ && indices_.size() < 2)
        return;
    indices_.erase(index);
    notify();
}

void IndexSelection::appendRangeTo(Index index)
{
    const Index from = anchor_ ? std::min(*anchor_, index) : index;
    const Index to = anchor_ ? std::max(*anchor_, index) : index;
    anchor_ = index;
    last_ = index;
    for (Index i = from;; ++i) {
        indices_.insert(i);
        if (i == to)
            break;
    }
    notify();
}

void IndexSelection::selectAll(std::size_t count)
{
    last_ = count > 0 ? std::optional<Index>(count - 1) : std::nullopt;
    indices_.clear();
    for (Index i = 0; i < count; ++i)
        indices_.insert(indices_.end(), i);
    notify();
}

void IndexSelection::reset()
{
    anchor_.reset();
    last_.reset();
    indices_.clear();
    notify();
}

} // namespace glyphora
