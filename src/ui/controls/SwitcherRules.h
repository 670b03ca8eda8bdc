#pragma once
// The choice rules of the segmented switcher, apart from the widget. The
// choice lives in the segments' on/off states; the user's click has already
// toggled a segment when the rules run, and the rules then put the states
// right (single or multiple choice, empty choice allowed or not, repeated
// action or not) and say what the switcher shows and whether it acts.

#include <cstddef>
#include <optional>
#include <vector>

namespace glyphora {

struct SwitcherRules {
    bool allowMulti = false;
    bool allowEmpty = false;
    bool repeatAction = false;
};

struct SwitcherOutcome {
    enum class Border { unchanged, show, hide };
    // The selection border of the changed segment.
    Border border = Border::unchanged;
    // Other segments the rules turned off, in index order.
    std::vector<std::size_t> turnedOff;
    // The changed segment was turned on again (an empty choice is refused).
    bool turnedBackOn = false;
    // The switcher redraws and, unless the change is silent, sends its action.
    bool acts = false;
    friend bool operator==(const SwitcherOutcome&, const SwitcherOutcome&) = default;
};

// After segment `index` changed to on[index]; corrects `on` in place.
SwitcherOutcome switcherChanged(const SwitcherRules& rules, std::vector<bool>& on, std::size_t index);

// Choosing segment `index` by program: none when the index is outside the
// segments, or the segment is chosen already and the action is not repeated.
std::optional<SwitcherOutcome> switcherSelect(const SwitcherRules& rules, std::vector<bool>& on, long index);
// Un-choosing by program: none when outside or not chosen.
std::optional<SwitcherOutcome> switcherDeselect(const SwitcherRules& rules, std::vector<bool>& on, long index);

std::vector<std::size_t> switcherSelectedIndices(const std::vector<bool>& on);

} // namespace glyphora
