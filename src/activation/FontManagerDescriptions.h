#pragma once
// Readable text of the two font-manager values that appear in log lines: the
// scope a font file is registered in, and the format of a font file.

#include "platform/facilities/fontreg/FontRegistry.h"

#include <string>

namespace glyphora {

// The numeric values of font file formats as the registry's callers log them.
enum class FontManagerFormat {
    unrecognized = 0,
    openTypePostScript = 1,
    openTypeTrueType = 2,
    trueType = 3,
    postScript = 4,
    bitmap = 5,
};

// "None", "Process", "Persistent", "Session"; any other value logs the error
// "Unsupported CTFontManagerScope" and gives "Unknown".
std::string description(FontRegistry::Scope scope);
// "Unknown", "OpenType PostScript", "OpenType TrueType", "TrueType",
// "PostScript", "Bitmap"; any other value logs the error "Unsupported
// CTFontFormat" and gives "Unknown".
std::string description(FontManagerFormat format);

} // namespace glyphora
