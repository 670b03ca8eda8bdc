#include "preview/TextRenderer.h"

#include "foundation/Logger.h"
#include "library/FontItem.h"
#include "preview/MissingGlyphsFallback.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glyphora {

namespace {

TextFramesetter::Alignment framesetterAlignment(TextBlock::Alignment align)
{
    switch (align) {
    case TextBlock::Alignment::natural: return TextFramesetter::Alignment::natural;
    case TextBlock::Alignment::left: return TextFramesetter::Alignment::left;
    case TextBlock::Alignment::center: return TextFramesetter::Alignment::center;
    case TextBlock::Alignment::right: return TextFramesetter::Alignment::right;
    case TextBlock::Alignment::justified: return TextFramesetter::Alignment::justified;
    }
    return TextFramesetter::Alignment::natural;
}

} // namespace

double TextRenderer::roundedLineUnit() const
{
    if (!fontItem)
        return 0;
    const auto& cached = fontItem->cached();
    return std::round(cached.ascender * block.size) + std::round(cached.descender * block.size);
}

double TextRenderer::linePitchEstimate() const { return block.lineHeight * roundedLineUnit(); }

TextRenderer::ParagraphStyle TextRenderer::paragraphStyle() const
{
    ParagraphStyle style;
    style.alignment = block.align;
    style.lineHeightMultiple = std::max(block.lineHeight, 1.1);
    style.lineSpacingAdjustment = roundedLineUnit() * (block.lineHeight - style.lineHeightMultiple);
    style.paragraphSpacing = block.paragraphSpacing;
    style.firstLineHeadIndent = block.firstLineIndent;
    style.clip = block.lineBreak == TextBlock::LineBreak::clip;
    return style;
}

TextLine::Settings TextRenderer::lineSettings() const
{
    DisplayConfig config;
    config.content = DisplayContent::text(block.content);
    config.features = fontFeatures;
    config.variations = fontVariations;
    config.palette = fontPalette;
    TextLine::Settings settings = Preview::lineSettings(*fontItem, config);
    MissingGlyphsFallback::apply(missingGlyphs, settings);
    return settings;
}

std::optional<TextFramesetter> TextRenderer::makeFramesetter() const
{
    if (!fontItem)
        return std::nullopt;
    const ParagraphStyle paragraph = paragraphStyle();
    TextFramesetter::Style style;
    style.alignment = framesetterAlignment(paragraph.alignment);
    style.lineHeightMultiple = paragraph.lineHeightMultiple;
    style.lineSpacingAdjustment = paragraph.lineSpacingAdjustment;
    style.paragraphSpacing = paragraph.paragraphSpacing;
    style.firstLineHeadIndent = paragraph.firstLineHeadIndent;
    style.clip = paragraph.clip;
    style.tracking = block.tracking;
    const auto& descriptor = fontItem->descriptor();
    return TextFramesetter::make({descriptor.file, descriptor.faceIndex}, block.content, block.size, lineSettings(),
                                 style);
}

double TextRenderer::measure(const TextFramesetter& framesetter, std::size_t start, double columnWidth) const
{
    constexpr double unlimited = std::numeric_limits<double>::infinity();
    const double H = framesetter.suggest(start, columnWidth, unlimited).height;
    const auto n = static_cast<double>(std::max<std::int64_t>(block.columns, 0));
    if (block.columns < 2)
        return H;
    const double N = static_cast<double>(framesetter.length());
    const double S = static_cast<double>(start);
    // A font without vertical metrics has no pitch to step by: one point.
    const double L = std::max(linePitchEstimate(), 1.0);
    const double T = std::min(H / (2 * n), (n - 0.4) * L);
    double lo = std::ceil(H / n);
    double hi = H;
    double h = std::max(lo, std::min(H, std::ceil(H / n / L) * L * 1.03));

    for (int pass = 0; pass < kMaxBalancingPasses; ++pass) {
        std::size_t position = start;
        std::vector<double> heights;
        for (std::int64_t column = 0; column < block.columns; ++column) {
            auto suggestion = framesetter.suggest(position, columnWidth, h);
            heights.push_back(suggestion.height);
            position = suggestion.end;
        }
        const double end = static_cast<double>(position);
        if (end < N) {
            lo = h + 1;
            const double c = std::ceil(h + std::ceil(H * (N - end) / std::max(N - S, 1.0) / n / L) * L);
            h = c < hi - 3 ? c : std::round((hi + lo) / 2);
            h = std::max(h, lo);
        } else {
            const double m = *std::max_element(heights.begin(), heights.end());
            const double e = heights.back();
            if (m - e <= T)
                return m;
            hi = std::min(hi, m);
            const double k = std::max(1.0, std::floor((m - e) / n / L));
            const double c = std::ceil(m - k * L);
            const double next = lo < c ? c : std::round((lo + hi) / 2);
            h = std::min(h - 1, next);
            if (h < lo)
                return hi;
        }
        if (hi - lo <= 3)
            return hi;
    }
    return hi;
}

TextRenderer::Typeset::Rect TextRenderer::Typeset::bounds() const
{
    if (frames.empty())
        return {};
    double minX = frames[0].x, minY = frames[0].y, maxX = frames[0].x + frames[0].width,
           maxY = frames[0].y + frames[0].height;
    for (const auto& frame : frames) {
        minX = std::min(minX, frame.x);
        minY = std::min(minY, frame.y);
        maxX = std::max(maxX, frame.x + frame.width);
        maxY = std::max(maxY, frame.y + frame.height);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

TextRenderer::Typeset TextRenderer::typeset(double width, std::optional<double> maxHeight, std::size_t start) const
{
    Typeset result;
    result.framesetter = makeFramesetter();
    if (!result.framesetter || block.columns < 1)
        return result;
    const auto n = static_cast<double>(block.columns);
    const double columnWidth = std::max(width - (n - 1) * padding, 1.0) / n;
    double height = measure(*result.framesetter, start, columnWidth);
    if (maxHeight)
        height = std::min(height, *maxHeight);
    std::size_t position = start;
    for (std::int64_t i = 0; i < block.columns; ++i) {
        auto frame = result.framesetter->frame(position, (padding + columnWidth) * static_cast<double>(i), 0,
                                               columnWidth, height);
        position = std::max(position, frame.end);
        result.frames.push_back(std::move(frame));
    }
    return result;
}

void TextRenderer::draw(const Typeset& typeset, RasterCanvas& canvas, double dx, double dy) const
{
    if (!typeset.framesetter)
        return;
    TextFramesetter::DrawStyle style;
    style.text.color = color;
    const bool marksMissing = missingGlyphs == DisplayConfig::MissingGlyphs::systemCascade ||
                              missingGlyphs == DisplayConfig::MissingGlyphs::thinCascade ||
                              missingGlyphs == DisplayConfig::MissingGlyphs::lastResort;
    if (marksMissing)
        style.text.fallbackColor = missingColor;
    style.text.outlined = displayOptions.contains(DisplayOptions::outlined);
    style.text.embolden = displayOptions.contains(DisplayOptions::fontSmoothing);
    if (displayOptions.contains(DisplayOptions::metrics)) {
        style.baselineColor = baselineColor;
        style.xHeightColor = xHeightColor;
        style.xHeight = fontItem ? fontItem->cached().xHeight * block.size : 0;
    }
    for (const auto& frame : typeset.frames)
        typeset.framesetter->draw(frame, canvas, dx, dy, style);
}

std::optional<PreviewRender> TextRenderer::render(double width, double height, double scale) const
{
    auto canvas = RasterCanvas::make(width, height, scale);
    if (!canvas) {
        Logger::error({"Could not create context", std::to_string(width) + "x" + std::to_string(height),
                       std::to_string(scale)});
        return std::nullopt;
    }
    Typeset set = typeset(width, std::nullopt, 0);
    if (!set.framesetter)
        return std::nullopt;
    draw(set, *canvas);
    PreviewRender render;
    render.pixelWidth = canvas->pixelWidth();
    render.pixelHeight = canvas->pixelHeight();
    render.scale = scale;
    render.pixels = canvas->takePixels();
    return render;
}

} // namespace glyphora
