#include "activation/FontsResolvable.h"

namespace glyphora {

std::vector<ManagedFont> resolvedFonts(const FontsResolvable& fonts)
{
    return resolvedObjects(fonts.resolve());
}

} // namespace glyphora
