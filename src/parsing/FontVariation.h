#pragma once
// One design axis of a variable font together with the point the face itself
// stands at and every named instance of the font: what one axis row of the
// variations panel shows.

#include "parsing/FontVarAxis.h"
#include "parsing/FontVarInstance.h"

#include <string>
#include <vector>

namespace glyphora {

struct FontVariation {
    // Named instances that share one position on the axis, listed under one
    // name ("Bold" for Bold and Bold Italic).
    struct CombinedInstance {
        std::string name;
        double value = 0;                    // the position on the axis
        std::vector<std::string> instances;  // the names of the instances combined

        friend bool operator==(const CombinedInstance&, const CombinedInstance&) = default;
    };

    FontVarAxis axis;
    FontVarInstance baseInstance;
    std::vector<FontVarInstance> allInstances;

    // The range of the axis's slider.
    double minValue() const noexcept { return axis.min; }
    double maxValue() const noexcept { return axis.max; }

    friend bool operator==(const FontVariation&, const FontVariation&) = default;
};

} // namespace glyphora
