#pragma once
// The info badge of a text block: its size with one decimal, or its line
// height with two while Alt is held.

#include "preview/TextLayout.h"

#include <string>

namespace glyphora {

std::string textBlockBadgeText(const TextBlock& block, bool altHeld);

} // namespace glyphora
