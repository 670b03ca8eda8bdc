#pragma once
// The few values of a font's 'OS/2' table that the program needs: the
// embedding permissions and the first two PANOSE bytes, on which style
// detection falls back when a face gives no style class.

#include "parsing/Parser.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace glyphora {

class OS2Parser {
public:
    struct OS2Values {
        std::uint16_t fsType = 0;      // embedding permission bits
        std::uint8_t bFamilyType = 0;  // PANOSE family type
        std::uint8_t bSerifStyle = 0;  // PANOSE serif style

        bool operator==(const OS2Values&) const = default;
    };

    // Reads the bytes of an 'OS/2' table. Nothing when the font has none,
    // when its version is above 5 (a layout we do not know) or when the
    // table ends before the values (it needs 34 bytes); the last two are
    // logged as warnings naming the face by `postScriptName`. Never throws.
    static std::optional<OS2Values> parse(std::optional<Parser::Bytes> table, std::string_view postScriptName = {});

    static constexpr std::uint16_t newestKnownVersion = 5;
};

} // namespace glyphora
