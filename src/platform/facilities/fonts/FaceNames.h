#pragma once
// The names of a face (FaceNames.cpp defines FontFace's name lookups): its
// 'name' records decoded, and the strings of a PostScript font dictionary.

#include <optional>
#include <string>

namespace glyphora {

// A PostScript font dictionary's 8-bit string, which has no stated
// encoding: taken as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise;
// none for no string.
std::optional<std::string> legacyText(const char* text);

} // namespace glyphora
