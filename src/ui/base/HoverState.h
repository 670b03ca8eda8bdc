#pragma once
// Whether the pointer rests on a view, and which modifier key is held while
// it does. Ctrl stands for Command and Alt for Option.

#include <optional>

namespace glyphora {

struct HoverState {
    enum class Modifier { none, option, shift, command };

    // None while the pointer is elsewhere.
    std::optional<Modifier> hover;

    static HoverState normal() { return {}; }
    static HoverState hovering(Modifier modifier) { return {modifier}; }

    // One modifier for the keys held: command before shift before option.
    static Modifier modifierFor(bool command, bool shift, bool option)
    {
        if (command)
            return Modifier::command;
        if (shift)
            return Modifier::shift;
        if (option)
            return Modifier::option;
        return Modifier::none;
    }

    friend bool operator==(const HoverState&, const HoverState&) = default;
};

} // namespace glyphora
