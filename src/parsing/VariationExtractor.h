#pragma once
// Reads the design axes and named instances of a variable face. Stateless
// and reentrant; each call reads the face it is given and nothing else.

#include "parsing/FontVarAxis.h"
#include "parsing/FontVarInstance.h"

#include <vector>

namespace glyphora {

class FontFace;

class VariationExtractor {
public:
    // The axes in the font's order; empty for a face without variations and
    // for variation tables that cannot be read. Never fails.
    static std::vector<FontVarAxis> variationAxes(const FontFace& font);

    // The named instances in the font's order, each named by its subfamily
    // entry, else by the face's full name; empty for a face without them or
    // with unreadable variation tables. Never fails.
    static std::vector<FontVarInstance> namedInstances(const FontFace& font);
};

} // namespace glyphora
