#pragma once
// Typographic facts of a face taken from the boxes of its glyphs, where the
// tables do not state them or state them unreliably: the x-height ratio that
// the library stores and filters on, the spacing and style of the default
// figures, and the spread of a random sample of glyphs, from which a preview
// scale for faces with oversized glyphs is derived.
//
// Every length is in ems (font units divided by units per em), y upwards
// from the baseline. Stateless: callable from any thread, each face by one
// thread at a time.

#include "foundation/Stat.h"
#include "parsing/FontFeature.h"
#include "parsing/FontInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphora {

class FontFace;

class GlyphMeasurer {
public:
    struct Rect {
        double x = 0;
        double y = 0;  // the bottom edge
        double width = 0;
        double height = 0;

        double minY() const noexcept { return y; }
        double maxY() const noexcept { return y + height; }
        double midY() const noexcept { return y + height / 2; }
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    struct Measurement {
        std::vector<double> advances;  // horizontal advance of each glyph
        std::vector<Rect> rects;       // ink box of each glyph; all 0 for a glyph without ink
    };

    // A source of uniformly distributed 64-bit values.
    using RandomSource = std::function<std::uint64_t()>;

    // One advance and one box per character of `text`. None when a character
    // has no glyph, when the advances add up to nothing, or when no glyph has
    // ink.
    static std::optional<Measurement> measure(std::u32string_view text, const FontFace& font);

    // The mean top of "x", "n" and "v" over the span from the mean top of
    // "l" and "k" to the mean bottom of "j" and "p"; 0 when that span is not
    // positive. A face missing one of those letters (or its ink) falls back on
    // its stated |x-height| / (ascent + descent), and that too is 0 when the
    // sum is not positive or not finite, or when the face states no x-height.
    static double xRatio(const FontFace& font);

    // Spacing and style of the figures, measured on "1369"; none when one of
    // them is missing, has no ink or no advance.
    static std::optional<FontInfo::FigureInfo> figureInfo(const FontFace& font);

    // Old-style figures are recognised when the 3 and the 9 hang below the 1
    // and the 6 rises above it; none (unknown) when a figure has no height.
    // The boxes are those of 1, 3, 6 and 9, in that order.
    static std::optional<FontFeature::FigureStyle> figureStyle(const std::array<Rect, 4>& rects);

    // The boxes of a random sample of at most `count` glyphs, never the first
    // glyph nor the last one, in the order drawn.
    static std::vector<Rect> sampleGlyphRects(const FontFace& font, std::size_t count, const RandomSource& random);

    // The widths and the tops of a random sample of glyphs; none when fewer
    // than two glyphs could be sampled. Without a source the system's
    // randomness draws the sample.
    static std::optional<std::pair<Stat, Stat>> glyphExtents(const FontFace& font, std::size_t samples);
    static std::optional<std::pair<Stat, Stat>> glyphExtents(const FontFace& font, std::size_t samples,
                                                             const RandomSource& random);

    // `count` distinct integers from [lo, hi), each drawn uniformly from
    // `random`, in the order drawn; every integer of the range, ascending,
    // when the range holds no more than `count`.
    static std::vector<std::int64_t> randomSample(std::size_t count, std::int64_t lo, std::int64_t hi,
                                                  const RandomSource& random);

    // 64-bit values from a generator seeded by the system's random device,
    // one generator per thread.
    static RandomSource systemRandom();
};

} // namespace glyphora
