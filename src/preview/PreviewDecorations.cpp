#include "preview/PreviewDecorations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glyphora {

PreviewDecorations::CompareLine PreviewDecorations::compareLine(DisplayConfig::CompareFit fit,
                                                                DisplayConfig::Alignment alignment,
                                                                const MainLine& main, const NormSize& norm,
                                                                double extra)
{
    using Alignment = DisplayConfig::Alignment;
    const double q = norm.typoWidth + extra;
    // Aligned as the main line is, for a compared line of size `size`.
    auto aligned = [&](double size) {
        switch (alignment) {
        case Alignment::left:
            return main.x;
        case Alignment::center:
            return main.x + (main.width - q * size) / 2;
        case Alignment::right:
            return main.x + main.width - q * size;
        }
        return main.x;
    };
    auto byHeight = [&] {
        return main.norm.visibleAsc > 0 && norm.visibleAsc > 0 ? main.size * main.norm.visibleAsc / norm.visibleAsc
                                                                : main.size;
    };
    auto byWidth = [&] { return norm.typoWidth > 0 ? main.width / q : main.size; };

    switch (fit) {
    case DisplayConfig::CompareFit::none:
        return {main.size, alignment == Alignment::right ? main.x + main.width - q * main.size : main.x};
    case DisplayConfig::CompareFit::width:
        return {byWidth(), main.x};
    case DisplayConfig::CompareFit::height: {
        const double size = byHeight();
        return {size, aligned(size)};
    }
    case DisplayConfig::CompareFit::automatic: {
        const double mainRatio = main.norm.typoWidth > 0 ? main.norm.visibleAsc / main.norm.typoWidth : 0;
        const double ratio = mainRatio > 0 && norm.typoWidth > 0 ? (norm.visibleAsc / norm.typoWidth) / mainRatio : 0;
        if (mainRatio > 0 && ratio > 1.4) {
            const double size = byHeight();
            return {size, aligned(size)};
        }
        // Without ink above the baseline the compared line sets no height limit.
        const double heightLimit =
            norm.visibleAsc > 0 ? main.base / norm.visibleAsc : std::numeric_limits<double>::max();
        const double size = std::min(heightLimit, byWidth());
        return {size, aligned(size)};
    }
    }
    return {main.size, main.x};
}

std::vector<PreviewDecorations::Guide> PreviewDecorations::guides(const Metrics& metrics, double size, double base,
                                                                  double height)
{
    const double y0 = height - base;
    const double asc = y0 + size * metrics.ascender;
    const double cap = y0 + size * metrics.capHeight;
    const double xh = y0 + size * metrics.xHeight;
    const double desc = y0 - size * metrics.descender;
    auto snapped = [](double y) { return std::floor(2 * y) / 2; };
    std::vector<Guide> out;
    if (std::abs(desc - y0) >= 2)
        out.push_back({Guide::Kind::descender, Guide::Role::labelAction, snapped(desc)});
    if (std::abs(asc - cap) >= 2)
        out.push_back({Guide::Kind::ascender, Guide::Role::labelAction, snapped(asc)});
    if (std::abs(xh - cap) >= 2)
        out.push_back({Guide::Kind::capHeight, Guide::Role::label, snapped(cap)});
    out.push_back({Guide::Kind::xHeight, Guide::Role::primary, snapped(xh)});
    out.push_back({Guide::Kind::baseline, Guide::Role::secondary, snapped(y0)});
    return out;
}

} // namespace glyphora
