#pragma once
// How a preview cell's state looks: the border's colour and width, the
// colours of its quick-action indicator and the icon and tint of its
// activation indicator, each chosen by a table from the cell's selection,
// highlight, hover and press state and the current theme. Pure functions.

#include "foundation/SRGBColor.h"
#include "ui/grid/CellConfig.h"
#include "ui/base/HoverState.h"
#include "ui/theme/Theme.h"

#include <string>

namespace glyphora {

struct PreviewCellChrome {
    // Which part of the cell the pointer is over.
    enum class HoverPart { none, preview, activation, action };

    struct State {
        CellConfig::Highlight highlight = CellConfig::Highlight::none;
        CellConfig::Selection selection = CellConfig::Selection::none;
        HoverPart hover = HoverPart::none;
        bool alwaysShowBorder = true;
        bool isMouseDown = false;
    };

    static SRGBColor borderColor(const State& state, const Theme& theme);
    // In points, snapped down to whole device pixels of the given scale.
    static double borderWidth(const State& state, double deviceScale);

    struct ActionColors {
        SRGBColor icon;
        SRGBColor highlight; // the shape behind the icon
        friend bool operator==(const ActionColors&, const ActionColors&) = default;
    };
    static ActionColors actionColors(const State& state, bool actionIsActive, const Theme& theme);

    struct ActivationLook {
        std::string icon;
        SRGBColor color;
        friend bool operator==(const ActivationLook&, const ActivationLook&) = default;
    };
    // `animated` is false for the plain look shown right after a change;
    // `shiftHeld` whether the hover is with Shift.
    static ActivationLook activationLook(const CellConfig::Activation& activation, const State& state, bool animated,
                                         bool shiftHeld, const Theme& theme);
};

} // namespace glyphora
