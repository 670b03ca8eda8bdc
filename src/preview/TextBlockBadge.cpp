#include "preview/TextBlockBadge.h"

#include <cstdio>

namespace glyphora {

std::string textBlockBadgeText(const TextBlock& block, bool altHeld)
{
    char text[64];
    std::snprintf(text, sizeof text, altHeld ? "%.2f" : "%.1f", altHeld ? block.lineHeight : block.size);
    return text;
}

} // namespace glyphora
