#pragma once
// The fonts that the front window works on (its selection, or the fonts of
// the item the user acts on), as the export menu asks for them.

#include "storage/ManagedFont.h"

#include <vector>

namespace glyphora {

class TargetFontsProviding {
public:
    virtual ~TargetFontsProviding() = default;
    // Main thread.
    virtual std::vector<ManagedFont> fonts() = 0;
};

} // namespace glyphora
