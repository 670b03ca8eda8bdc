#include "preview/PreviewGeometry.h"

#include "foundation/UnicodeScalars.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace glyphora {

namespace {

constexpr double unlimited = std::numeric_limits<double>::max();
// Points of the cell width a fitted line leaves free.
constexpr double widthAllowance = 32;

// Fonts whose dynamic sample spreads tracking over the non-space characters.
constexpr std::array<std::string_view, 11> spaceFreeTrackingFonts{
    "AlNile", "AlNile-Bold", "AlTarikh", "Beirut", "DiwanKufi", "DiwanMishafiGold", "Farah", "Muna", "MunaBlack",
    "MunaBold", "Sana"};
// Fonts whose dynamic sample spreads tracking over the words.
constexpr std::array<std::string_view, 2> wordTrackingFonts{"NotoNastaliqUrdu", "NotoNastaliqUrdu-Bold"};

bool listed(auto const& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

double atLeastOne(std::size_t count) { return std::max<double>(static_cast<double>(count), 1); }

} // namespace

double PreviewGeometry::characterCount(const DisplayContent& content, const ResolvedContent& resolved,
                                       const std::string& postScriptName)
{
    if (const auto* glyphs = std::get_if<ResolvedContent::Glyphs>(&resolved.value))
        return atLeastOne(glyphs->ids.size());
    const std::string& text = std::get<ResolvedContent::Characters>(resolved.value).text;
    if (std::holds_alternative<DisplayContent::Dynamic>(content.value)) {
        if (listed(spaceFreeTrackingFonts, postScriptName))
            return atLeastOne(graphemeCount(text) - static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')));
        if (listed(wordTrackingFonts, postScriptName))
            return static_cast<double>(std::count(text.begin(), text.end(), ' ')) + 1;
    }
    return atLeastOne(graphemeCount(text));
}

TrackingShare PreviewGeometry::trackingShare(double tracking, double typoWidth, double characterCount)
{
    if (tracking == 0)
        return {};
    const double share = tracking / 100 * typoWidth / characterCount;
    return {share, share * (characterCount - 1)};
}

double PreviewGeometry::estimatedPreviewWidth(const DisplayConfig& config, double spacing)
{
    const double n = std::visit(
        [](const auto& payload) -> double {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, DisplayContent::Dynamic>)
                return DisplayContent::length(payload.size);
            else if constexpr (std::is_same_v<T, DisplayContent::Text>)
                return payload.text.empty() ? 18 : static_cast<double>(graphemeCount(payload.text));
            else if constexpr (std::is_same_v<T, DisplayContent::Glyphs>)
                return static_cast<double>(payload.ids.size());
            else
                return 1;
        },
        config.content.value);
    const double c = config.pointSize / 20 * 11;
    const double s = std::max(config.tracking / 100, spacing);
    return std::max(c * n + s * c * (n - 1), 1.0);
}

double PreviewGeometry::fittedPointSize(const DisplayConfig& config, const NormSize& norm, double extra, double width,
                                        double height)
{
    if (!config.options.contains(DisplayOptions::autoSize))
        return config.pointSize;
    const double base = baselineFraction * height;
    const bool isLine = std::holds_alternative<DisplayContent::Dynamic>(config.content.value)
                        || std::holds_alternative<DisplayContent::Text>(config.content.value);
    double size = 0;
    if (isLine) {
        if (norm.typoWidth <= 0)
            return config.pointSize;
        const double q = norm.typoWidth + extra;
        const double e = estimatedPreviewWidth(config, -1);
        const double widthFit = std::min(width - widthAllowance, e) / q;
        const double topMargin = std::max(0.03 * height, config.pointSize < e / q ? 27.0 : 4.0);
        const double ascenderFit = norm.visibleAsc > 0 ? (base - topMargin) / norm.visibleAsc : unlimited;
        const double descenderFit = norm.visibleDesc < 0
                                        ? (height - base - std::max(0.02 * height, 2.0)) / std::abs(norm.visibleDesc)
                                        : unlimited;
        size = std::min({widthFit, ascenderFit, descenderFit});
    } else {
        const double half = std::max(norm.typoWidth / 2 - norm.visibleX,
                                     norm.visibleX + norm.visibleWidth - norm.typoWidth / 2);
        const double widthFit = half == 0 ? unlimited : width / (2 * half);
        const double ascenderFit = norm.visibleAsc > 0 ? base / norm.visibleAsc : unlimited;
        const double descenderFit = norm.visibleDesc < 0 ? (height - base) / std::abs(norm.visibleDesc) : unlimited;
        size = std::min({config.pointSize, widthFit, ascenderFit, descenderFit});
    }
    // A cell narrower than the width allowance (or a degenerate measurement)
    // would give a size of 0 or less, which nothing can be drawn at.
    return size > 0 ? size : 1.0;
}

double PreviewGeometry::lineStart(DisplayConfig::Alignment alignment, double width, double lineWidth)
{
    switch (alignment) {
    case DisplayConfig::Alignment::left:
        return sideMargin;
    case DisplayConfig::Alignment::center:
        return (width - lineWidth) / 2;
    case DisplayConfig::Alignment::right:
        return width - lineWidth - sideMargin;
    }
    return (width - lineWidth) / 2;
}

PreviewGeometry::LayerTransform PreviewGeometry::layerTransform(const DrawnGeometry& drawn,
                                                                DisplayConfig::Alignment alignment, double fittedSize,
                                                                double lineWidth, double cellWidth, double cellHeight,
                                                                double layerWidth, double layerHeight)
{
    LayerTransform t;
    t.scale = fittedSize / drawn.pointSize;
    const double start = lineStart(alignment, cellWidth, lineWidth);
    const double baseline = baselineFraction * cellHeight;
    t.dirty = !(t.scale == 1 && layerWidth == cellWidth && layerHeight == cellHeight && start == drawn.x
                && baseline == drawn.baseline);

    t.boundsWidth = drawn.boundsWidth;
    t.boundsHeight = drawn.boundsHeight;
    double along = 0;
    double targetX = sideMargin;
    switch (alignment) {
    case DisplayConfig::Alignment::left:
        break;
    case DisplayConfig::Alignment::center:
        along = drawn.fullWidth / 2;
        targetX = cellWidth / 2;
        break;
    case DisplayConfig::Alignment::right:
        along = drawn.fullWidth;
        targetX = cellWidth - sideMargin;
        break;
    }
    t.anchorX = (drawn.x + along) / drawn.boundsWidth;
    t.anchorY = drawn.baseline / drawn.boundsHeight;
    // Put the unscaled bitmap's origin on a whole point.
    t.positionX = targetX - std::remainder(targetX - drawn.boundsWidth * t.anchorX, 1.0);
    t.positionY = baseline - std::remainder(baseline - drawn.boundsHeight * t.anchorY, 1.0);
    return t;
}

} // namespace glyphora
