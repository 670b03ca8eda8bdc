#include "ui/controls/SwitcherRules.h"

#include <algorithm>

namespace glyphora {

SwitcherOutcome switcherChanged(const SwitcherRules& rules, std::vector<bool>& on, std::size_t index)
{
    SwitcherOutcome outcome;
    if (index >= on.size())
        return outcome;
    if (!on[index]) {
        const bool noneOn = std::none_of(on.begin(), on.end(), [](bool b) { return b; });
        if (!rules.allowEmpty && noneOn) {
            on[index] = true;
            outcome.turnedBackOn = true;
            // Clicking the only chosen segment again: silent unless the owner
            // wants every choice reported.
            outcome.acts = rules.repeatAction;
            return outcome;
        }
        outcome.border = SwitcherOutcome::Border::hide;
    } else {
        if (!rules.allowMulti)
            for (std::size_t i = 0; i < on.size(); ++i)
                if (i != index && on[i]) {
                    on[i] = false;
                    outcome.turnedOff.push_back(i);
                }
        outcome.border = SwitcherOutcome::Border::show;
    }
    outcome.acts = true;
    return outcome;
}

std::optional<SwitcherOutcome> switcherSelect(const SwitcherRules& rules, std::vector<bool>& on, long index)
{
    if (index < 0 || std::size_t(index) >= on.size())
        return std::nullopt;
    if (on[index] && !rules.repeatAction)
        return std::nullopt;
    on[index] = true;
    return switcherChanged(rules, on, std::size_t(index));
}

std::optional<SwitcherOutcome> switcherDeselect(const SwitcherRules& rules, std::vector<bool>& on, long index)
{
    if (index < 0 || std::size_t(index) >= on.size() || !on[index])
        return std::nullopt;
    on[index] = false;
    return switcherChanged(rules, on, std::size_t(index));
}

std::vector<std::size_t> switcherSelectedIndices(const std::vector<bool>& on)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < on.size(); ++i)
        if (on[i])
            indices.push_back(i);
    return indices;
}

} // namespace glyphora
