#include "parsing/GlyphMeasurer.h"

#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

namespace glyphora {

namespace {

// A glyph that cannot be loaded or has no outline has no ink: its box is 0.
GlyphMeasurer::Rect inkBox(const std::optional<FontFace::GlyphMetrics>& metrics, double unitsPerEm)
{
    if (!metrics || !metrics->bounds)
        return {};
    const FontFace::BoundingBox& box = *metrics->bounds;
    return {box.xMin / unitsPerEm, box.yMin / unitsPerEm, (double(box.xMax) - box.xMin) / unitsPerEm,
            (double(box.yMax) - box.yMin) / unitsPerEm};
}

bool hasInk(const GlyphMeasurer::Rect& rect) { return rect.width > 0 || rect.height > 0; }

// A value uniformly drawn from [0, bound), bound > 0: the high half of the
// 128-bit product of a random value and the bound, with the few low halves
// that would favour some results rejected.
std::uint64_t uniformBelow(std::uint64_t bound, const GlyphMeasurer::RandomSource& random)
{
    unsigned __int128 product = static_cast<unsigned __int128>(random()) * bound;
    auto low = static_cast<std::uint64_t>(product);
    if (low < bound) {
        const std::uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = static_cast<unsigned __int128>(random()) * bound;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

} // namespace

std::optional<GlyphMeasurer::Measurement> GlyphMeasurer::measure(std::u32string_view text, const FontFace& font)
{
    const double unitsPerEm = font.unitsPerEm();
    if (unitsPerEm <= 0)
        return std::nullopt;
    Measurement measurement;
    measurement.advances.reserve(text.size());
    measurement.rects.reserve(text.size());
    double totalAdvance = 0;
    bool anyInk = false;
    for (char32_t character : text) {
        const std::optional<unsigned> glyph = font.glyphForCharacter(character);
        if (!glyph)
            return std::nullopt;
        const std::optional<FontFace::GlyphMetrics> metrics = font.glyphMetrics(*glyph);
        const double advance = metrics ? metrics->advance / unitsPerEm : 0.0;
        const Rect rect = inkBox(metrics, unitsPerEm);
        totalAdvance += advance;
        anyInk = anyInk || hasInk(rect);
        measurement.advances.push_back(advance);
        measurement.rects.push_back(rect);
    }
    if (!(totalAdvance > 0) || !anyInk)
        return std::nullopt;
    return measurement;
}

double GlyphMeasurer::xRatio(const FontFace& font)
{
    if (const std::optional<Measurement> letters = measure(U"xnvlkjp", font)) {
        const auto& r = letters->rects;
        const double x = std::abs((r[0].maxY() + r[1].maxY() + r[2].maxY()) / 3);
        const double ascender = (r[3].maxY() + r[4].maxY()) * 0.5;
        const double descender = (r[5].minY() + r[6].minY()) * 0.5;
        return ascender - descender > 0 ? x / (ascender - descender) : 0.0;
    }

    // The stated metrics. A face whose ascent and descent add up to nothing
    // (or whose tables are broken) would divide by zero: it has no ratio.
    const double unitsPerEm = font.unitsPerEm();
    if (unitsPerEm <= 0)
        return 0;
    const FontFace::VerticalMetrics metrics = font.verticalMetrics();
    const double span = (double(metrics.ascender) - metrics.descender) / unitsPerEm;
    if (!(span > 0) || !std::isfinite(span) || !metrics.xHeight)
        return 0;
    return std::abs(*metrics.xHeight / unitsPerEm) / span;
}

std::optional<FontInfo::FigureInfo> GlyphMeasurer::figureInfo(const FontFace& font)
{
    const std::optional<Measurement> figures = measure(U"1369", font);
    if (!figures || figures->advances.size() != 4 || figures->rects.size() != 4)
        return std::nullopt;
    const auto& r = figures->rects;
    const std::optional<FontFeature::FigureStyle> style = figureStyle({r[0], r[1], r[2], r[3]});
    if (!style)
        return std::nullopt;
    const double one = figures->advances[0];
    const double six = figures->advances[2];
    const double nine = figures->advances[3];
    if (!(six > 0) || !(nine > 0))
        return std::nullopt;
    const bool monospaced = one / six > 0.98 && one / nine > 0.98;
    return FontInfo::FigureInfo{monospaced ? FontFeature::FigureSpacing::monospacedFigures
                                           : FontFeature::FigureSpacing::proportionalFigures,
                                *style};
}

std::optional<FontFeature::FigureStyle> GlyphMeasurer::figureStyle(const std::array<Rect, 4>& rects)
{
    using Style = FontFeature::FigureStyle;
    for (const Rect& rect : rects)
        if (!(rect.height > 0))
            return std::nullopt;
    const Rect& one = rects[0];
    const Rect& three = rects[1];
    const Rect& six = rects[2];
    const Rect& nine = rects[3];
    if (nine.minY() >= one.minY())
        return Style::liningFigures;  // the 9 does not reach below the 1

    // How much taller than the 1 a figure is, and how far its middle moved,
    // both in heights of the 1.
    auto growth = [&](const Rect& r) { return (r.height - one.height) / one.height; };
    auto shift = [&](const Rect& r) { return (r.midY() - one.midY()) / one.height; };

    const double growth3 = growth(three);
    if (growth3 < 0.1 || shift(three) / growth3 >= -0.26)
        return Style::liningFigures;  // the 3 does not hang down
    const double growth6 = growth(six);
    if (growth6 < 0.15 || shift(six) / growth6 <= 0.26)
        return Style::liningFigures;  // the 6 does not rise
    const double growth9 = growth(nine);
    if (growth9 >= 0.15 && shift(nine) / growth9 < -0.26)
        return Style::traditionalFigures;
    return Style::liningFigures;
}

std::vector<GlyphMeasurer::Rect> GlyphMeasurer::sampleGlyphRects(const FontFace& font, std::size_t count,
                                                                 const RandomSource& random)
{
    const unsigned glyphs = font.glyphCount();
    const double unitsPerEm = font.unitsPerEm();
    std::vector<Rect> rects;
    if (glyphs < 3 || unitsPerEm <= 0)
        return rects;
    const unsigned last = glyphs - 1;  // never sampled, nor is glyph 0
    const std::vector<std::int64_t> sample =
        randomSample(std::min<std::size_t>(last, count), 1, last, random);
    rects.reserve(sample.size());
    for (std::int64_t glyph : sample)
        rects.push_back(inkBox(font.glyphMetrics(static_cast<unsigned>(glyph)), unitsPerEm));
    return rects;
}

std::optional<std::pair<Stat, Stat>> GlyphMeasurer::glyphExtents(const FontFace& font, std::size_t samples)
{
    return glyphExtents(font, samples, systemRandom());
}

std::optional<std::pair<Stat, Stat>> GlyphMeasurer::glyphExtents(const FontFace& font, std::size_t samples,
                                                                 const RandomSource& random)
{
    const std::vector<Rect> rects = sampleGlyphRects(font, samples, random);
    std::vector<double> widths;
    std::vector<double> tops;
    widths.reserve(rects.size());
    tops.reserve(rects.size());
    for (const Rect& rect : rects) {
        widths.push_back(rect.width);
        tops.push_back(rect.maxY());
    }
    std::optional<Stat> widthStat = Stat::make(std::move(widths));
    std::optional<Stat> topStat = Stat::make(std::move(tops));
    if (!widthStat || !topStat)
        return std::nullopt;
    return std::pair<Stat, Stat>(std::move(*widthStat), std::move(*topStat));
}

std::vector<std::int64_t> GlyphMeasurer::randomSample(std::size_t count, std::int64_t lo, std::int64_t hi,
                                                      const RandomSource& random)
{
    std::vector<std::int64_t> sample;
    if (hi <= lo)
        return sample;
    const std::uint64_t size = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    if (size <= count) {
        sample.reserve(size);
        for (std::int64_t value = lo; value < hi; ++value)
            sample.push_back(value);
        return sample;
    }
    std::unordered_set<std::int64_t> drawn;
    while (sample.size() < count) {
        const auto value = static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + uniformBelow(size, random));
        if (drawn.insert(value).second)
            sample.push_back(value);
    }
    return sample;
}

GlyphMeasurer::RandomSource GlyphMeasurer::systemRandom()
{
    return [] {
        thread_local std::mt19937_64 generator{[] {
            std::random_device device;
            return (std::uint64_t(device()) << 32) ^ device();
        }()};
        return generator();
    };
}

} // namespace glyphora
