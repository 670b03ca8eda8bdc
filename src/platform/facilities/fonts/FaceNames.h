#pragma once
// The text of a face's names, decoded to UTF-8: its 'name' records and the
// strings of a PostScript font dictionary. Only code in
// platform/facilities/fonts includes this header.

#include <ft2build.h>
#include FT_SFNT_NAMES_H

#include <optional>
#include <string>

namespace glyphora {

// Big-endian UTF-16; an unpaired surrogate or a dangling odd byte becomes
// U+FFFD, so a damaged text still yields valid UTF-8.
std::string decodeUtf16BE(const FT_Byte* bytes, FT_UInt length);

// A 'name' record's text in the encodings read here (Unicode, the Windows
// Unicode ones and Mac Roman); none for a record in any other.
std::optional<std::string> decodeNameRecord(const FT_SfntName& record);

// A PostScript font dictionary's 8-bit string, which has no stated
// encoding: taken as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise;
// none for no string.
std::optional<std::string> legacyText(const char* text);

} // namespace glyphora
