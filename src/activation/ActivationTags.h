#pragma once
// The stored names of the program's two activation tags: every active font
// carries the first, a font active for the session only also the second.

namespace glyphora::activationtags {

inline constexpr const char* active = "glyphora/active";
inline constexpr const char* tempActive = "glyphora/active/temporary";

} // namespace glyphora::activationtags
