#pragma once
// What a text layout model saves through; the layout provider in practice.

#include "preview/TextLayout.h"

namespace glyphora {

class TextLayoutSaver {
public:
    virtual ~TextLayoutSaver() = default;
    // Stores the layout; throws when it cannot.
    virtual void save(const TextLayout& layout) = 0;
};

} // namespace glyphora
