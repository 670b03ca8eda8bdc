#pragma once
// The small vocabulary every font cell shares: how it is highlighted, which
// activation badge it shows, which action it offers while the pointer rests
// on it, and how strongly it draws itself as selected. Plain values.

#include "ui/base/HoverState.h"

#include <cstddef>
#include <string>

namespace glyphora {

struct CellConfig {
    enum class Highlight { none, regular, primaryFlash, secondaryFlash };
    enum class Selection { none, dimmed, full };

    struct Activation {
        // isProtected: some active font lies in the system font folders (the
        // word alone is taken by the language).
        enum class Kind { half, full, hidden, none, isProtected, unknown };
        Kind kind = Kind::none;
        // Some active font is active only for the session; meaningful for
        // half and full.
        bool alternate = false;

        static Activation half(bool alternate) { return {Kind::half, alternate}; }
        static Activation full(bool alternate) { return {Kind::full, alternate}; }
        static Activation hidden() { return {Kind::hidden}; }
        static Activation inactive() { return {Kind::none}; }
        static Activation isProtected() { return {Kind::isProtected}; }
        static Activation unknown() { return {Kind::unknown}; }
        // The badge of a row of `fonts` of which `active` are active,
        // `session` telling whether some are active for the session only:
        // hidden without fonts, none, half or full.
        static Activation forFonts(std::size_t fonts, std::size_t active, bool session);

        // The name of the badge's template image: small bullets tinted by
        // the cell in a normal theme, shapes that tell the states apart in a
        // high-contrast one.
        std::string image(bool highContrast) const;

        friend bool operator==(const Activation& a, const Activation& b)
        {
            if (a.kind != b.kind)
                return false;
            return (a.kind != Kind::half && a.kind != Kind::full) || a.alternate == b.alternate;
        }
    };

    struct Action {
        enum class ActionType { details, collect };
        ActionType type = ActionType::collect;
        // The name of the button's template image.
        std::string icon;
        // The key that must be held for the button to show; none: hovering alone.
        HoverState::Modifier triggerKey = HoverState::Modifier::none;
        // Whether the action's state is on for the cell (collected already).
        bool isActive = false;

        // The hover action of all font cells, the complement of what a click
        // does ("cellActionPrimary": 0 selects, 1 opens details, 2 collects;
        // any other value counts as 0). Read anew on every call.
        static Action primary();
        static Action forCellActionPrimary(long long value);

        friend bool operator==(const Action&, const Action&) = default;
    };
};

} // namespace glyphora
