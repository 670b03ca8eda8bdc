#include "detail/DetailPreviewSize.h"

#include "lists/OverviewTablePreview.h"

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

DisplayConfig withPointSize(DisplayConfig config, double pointSize)
{
    config.pointSize = pointSize;
    return config;
}

} // namespace

double DetailPreviewSize::expandedHeight(const DisplayConfig& config, double width)
{
    // The header's full height is the overview table's preview height.
    return OverviewTablePreview::height(config, width);
}

DetailPreviewSize::Outcome DetailPreviewSize::compute(const DisplayConfig& config, double offset, double width) const
{
    Outcome out;
    const double p = config.pointSize;
    const double e = expandedHeight(config, width);
    out.expanded = e;

    if (base) {
        const double s = base->size;
        const double b = std::max(0.0, std::min(base->scrollPos, offset));
        const double t = p > collapsedPointSize ? e * (s - p) / (collapsedPointSize - p) : 0;
        out.catchUp = t;
        const bool scrolledPast = e <= offset - b;
        const bool caughtUp = offset <= t && t <= base->scrollPos;
        if (!scrolledPast && !caughtUp)
            out.base = Base{s, b};
    }

    if (isExpandLocked) {
        out.pointSize = std::round(p);
    } else if (p <= collapsedPointSize) {
        out.pointSize = p;
    } else {
        const double start = out.base ? out.base->size : p;
        double f = out.base ? (offset - out.base->scrollPos) / e : offset / e;
        f = std::min(f, 1.0);
        if (f >= 0)
            out.pointSize = collapsedPointSize * f + start * (1 - f);
        else
            out.pointSize = start * (1 + std::abs(f) / 3);
    }
    return out;
}

DetailPreviewSize::PreviewSize DetailPreviewSize::previewSize(const DisplayConfig& config, double offset,
                                                              double width)
{
    const Outcome out = compute(config, offset, width);
    base = out.base;
    PreviewSize result;
    result.pointSize = out.pointSize;
    result.height = expandedHeight(withPointSize(config, out.pointSize), width);
    result.width = width;
    result.expandedCellHeight = out.expanded;
    result.topCellHeight = out.expanded;
    if (out.base && config.pointSize > collapsedPointSize && (out.catchUp < 0 || out.catchUp > out.base->scrollPos)) {
        const double top = isExpandLocked ? std::round(config.pointSize) : out.base->size;
        result.topCellHeight = expandedHeight(withPointSize(config, top), width);
    }
    return result;
}

double DetailPreviewSize::height(const DisplayConfig& config, double offset, double width) const
{
    return expandedHeight(withPointSize(config, compute(config, offset, width).pointSize), width);
}

} // namespace glyphora
