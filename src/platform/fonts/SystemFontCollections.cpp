#include "platform/fonts/SystemFontCollections.h"

namespace glyphora {

std::vector<SystemFontCollections::Collection> SystemFontCollections::all() { return {}; }

} // namespace glyphora
