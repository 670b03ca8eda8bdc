#pragma once
// The neutral value of a face: the key by which the faces of a family sort,
// the regular, upright, normal-width face first and, among faces of equal
// style, the one in the most capable format. The same rule serves a face
// being read (its FontInfo) and a stored font whose value is recomputed (the
// format keys stored for it).

#include "parsing/FormatFacts.h"

namespace glyphora {

struct NeutralValue {
    // What the format score weighs, whichever source it comes from.
    using FormatFacts = glyphora::FormatFacts;

    // Lower is better, 0...999: 999 for a face without tables; otherwise a
    // start of 700 for WOFF, 400 for WOFF2 or 0, plus 150 unless variable,
    // 75 unless colour, 36 without OpenType features, 18 unless the outlines
    // are CFF, and 17 less the feature count (at most 17).
    static int formatScore(const FormatFacts& facts) noexcept;

    // A trait's share: its magnitude capped at 1, times 100, rounded with
    // halves away from zero (0...100). NaN, which no face should have,
    // counts as 0 so that it cannot spoil the order of a family.
    static int traitPart(double trait) noexcept;

    // weight part × 10,000,000 + slant part × 100,000 + width part × 1,000
    // + format score, + 0.5 for a face of bitmaps only: never negative, below
    // 2,000,000,000. The half point puts a face that can draw at any size
    // before a bitmap-only face of the same style and format score, and
    // leaves the whole part, and so the format score in its last three
    // digits, as it was.
    static double value(double weight, double slant, double width, const FormatFacts& facts) noexcept;
    static double value(double weight, double slant, double width, int formatScore, bool bitmapOnly = false) noexcept;
};

} // namespace glyphora
