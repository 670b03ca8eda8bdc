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
    // The same reader under the name the variations panel knows it by.
    static std::vector<FontVarAxis> extract(const FontFace& font) { return variationAxes(font); }

    // The point the face itself stands at, named by its subfamily entry in
    // the user's language, else by its full name (empty when it has neither). A face is opened at its
    // default instance, so the values are each axis's default; a face without
    // variations (or with unreadable ones) has no values. Never fails.
    static FontVarInstance currentInstance(const FontFace& font);

    // The named instances in the font's order, each named by its subfamily
    // entry in the user's language, else by the face's full name; empty for a face without them or
    // with unreadable variation tables. Never fails.
    static std::vector<FontVarInstance> namedInstances(const FontFace& font);
};

} // namespace glyphora
