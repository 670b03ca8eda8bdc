#pragma once
// Which of a font's tags the Info tab offers for detaching: tags the user
// may apply, except the active and temporarily active tags and their inverses
// (the program keeps those itself).

#include "library/Tag.h"

namespace glyphora {

bool isDetachableTag(const Tag& tag);

} // namespace glyphora
