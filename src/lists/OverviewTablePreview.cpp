#include "lists/OverviewTablePreview.h"

#include "preview/DisplayConfig.h"
#include "preview/PreviewGeometry.h"

#include <algorithm>
#include <cmath>

namespace glyphora::OverviewTablePreview {

double height(double pointSize, bool autoSize, double width, double estimatedWidth)
{
    double scale = 1;
    if (autoSize && pointSize > 0 && estimatedWidth > 0) {
        const double padding = 16 * std::max(1 + 24 / pointSize, 2.0);
        scale = std::clamp((width - padding) / estimatedWidth, 0.0, 1.0);
    }
    return std::trunc(std::max(minimumHeight, pointSize * scale * 1.39 + 64));
}

double height(const DisplayConfig& config, double width)
{
    const bool autoSize = config.options.contains(DisplayOptions::autoSize);
    const double estimated = autoSize ? PreviewGeometry::estimatedPreviewWidth(config, -0.5) : 0;
    return height(config.pointSize, autoSize, width, estimated);
}

std::optional<bool> pulse(const CellConfig::Activation& before, const CellConfig::Activation& after)
{
    using Kind = CellConfig::Activation::Kind;
    auto active = [](Kind kind) { return kind == Kind::half || kind == Kind::full; };
    const bool pulses = active(after.kind) && (!active(before.kind) || before.kind != after.kind ||
                                               before.alternate != after.alternate);
    if (!pulses)
        return std::nullopt;
    return after.alternate;
}

} // namespace glyphora::OverviewTablePreview
