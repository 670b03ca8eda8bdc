#pragma once
// The stored names of the program's two activation tags, the ids of the
// library's `active` and `tempActive` tags: every active font carries the
// first, a font active for the session only also the second.

#include "library/Tag.h"

#include <string>

namespace glyphora::activationtags {

inline const std::string active = Tag::active().id();
inline const std::string tempActive = Tag::tempActive().id();

} // namespace glyphora::activationtags
