#pragma once
// The selection of a list-like view that is not a table widget (the blocks of a
// text layout, for one): a set of selected positions with the click rules of a
// desktop list, an optional rule that it never becomes empty by a toggle, and
// a notifier that tells the owning view to redraw after every change.
// Main thread only. Positions are not checked against the view's item count.

#include "foundation/SimpleNotifier.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace glyphora {

class IndexSelection {
public:
    using Index = std::size_t;

    explicit IndexSelection(bool allowEmpty);

    // A copy of the selected positions.
    std::set<Index> indices() const { return indices_; }
    // Replaces the selection and notifies; `last`, the anchor and the empty
    // rule are left alone.
    void setIndices(std::set<Index> indices);

    // The position most recently added by a click or by selectAll().
    std::optional<Index> last() const { return last_; }
    bool isSelected(Index index) const { return indices_.contains(index); }

    // The handler runs after every change, once the new state is complete.
    // The subscription lasts as long as the caller keeps the returned pointer.
    [[nodiscard]] SimpleNotifier<Void>::SubscriptionPtr onChange(std::function<void()> handler);

    // A click at `index`: `ranged` extends as Shift-click does, `toggled`
    // flips one position as Ctrl-click does; ranged wins over toggled.
    void target(Index index, bool ranged, bool toggled);

    void selectOnly(Index index);
    void toggle(Index index);
    // Adds the range from the anchor (the previous click) to `index`.
    void appendRangeTo(Index index);
    // Selects 0 ..< count; with a count of 0 the selection becomes empty and
    // `last` absent.
    void selectAll(std::size_t count);
    void reset();

private:
    void notify() const { notifier_.notify(Void{}); }

    std::set<Index> indices_;
    bool allowEmpty_;
    std::optional<Index> last_;
    std::optional<Index> anchor_;
    SimpleNotifier<Void> notifier_;
};

} // namespace glyphora
