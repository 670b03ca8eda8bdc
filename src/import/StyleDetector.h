#pragma once
// The style classes of one face, behind the style tags that the importer
// gives every face it reads: at most one class (serif, sans, script,
// ornamental, symbolic), then monospaced when the face is monospaced.
//
// The class comes from the face's symbolic traits, built as the font engine
// of the other platform reports them: the OS/2 family class (sFamilyClass's
// high byte) in bits 28 to 31, and bit 10 for a monospaced face (the
// reader's fixed-width flag: 'post' isFixedPitch, or the CFF or Type 1
// isFixedPitch). Only when the class gives no style is the PANOSE
// classification of the OS/2 table consulted. A face that states neither a
// class nor a PANOSE classification (the URW base fonts among others) has no
// class: its name or its glyph shapes are not read as one.

#include "parsing/FontTrait.h"
#include "parsing/OS2Parser.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace glyphora {

class FontFace;

class StyleDetector {
public:
    static constexpr std::uint32_t monospaceTrait = 0x400;

    // Never fails: a face without usable data gives no style, or only monospaced.
    static std::vector<FontTrait::Style> detect(const FontFace& font);
    // The same from the symbolic traits and the OS/2 values (none when the
    // face has no readable OS/2 table).
    static std::vector<FontTrait::Style> detect(std::uint32_t symbolicTraits,
                                                const std::optional<OS2Parser::OS2Values>& os2);
    // The symbolic traits of the face as described above.
    static std::uint32_t symbolicTraits(const FontFace& font);
};

} // namespace glyphora
