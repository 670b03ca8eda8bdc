#include "preview/Preview.h"

#include "foundation/Logger.h"
#include "library/FontItem.h"
#include "parsing/AATFeature.h"
#include "parsing/DisplayFeature.h"
#include "platform/facilities/fonts/TextLine.h"
#include "preview/PreviewDecorations.h"
#include "preview/SampleCatalog.h"

#include <cmath>
#include <mutex>
#include <set>

namespace glyphora {

namespace {

using Decorations = PreviewDecorations::Guide;

bool isSingle(const DisplayContent& content)
{
    return std::holds_alternative<DisplayContent::Character>(content.value)
           || std::holds_alternative<DisplayContent::Glyph>(content.value);
}

bool isGlyphContent(const DisplayContent& content)
{
    return std::holds_alternative<DisplayContent::Glyphs>(content.value)
           || std::holds_alternative<DisplayContent::Glyph>(content.value);
}

std::uint32_t tagOf(std::string_view text)
{
    std::uint32_t tag = 0;
    for (std::size_t i = 0; i < 4; ++i)
        tag = (tag << 8) | static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    return tag;
}

bool mentionsKern(const DisplayFeatures::FeatureSet& features)
{
    return std::any_of(features.begin(), features.end(),
                       [](const DisplayFeature& feature) { return feature.rawValue() == "kern"; });
}

// The shaper's settings for a configuration. An AAT selector goes to the
// shaper as its OpenType equivalent, which the shaper maps back onto the
// font's own AAT features; the odd selectors of a non-exclusive type switch
// their feature off.
TextLine::Settings lineSettings(const FontItem& item, const DisplayConfig& config)
{
    TextLine::Settings settings;
    const DisplayFeatures& features = config.features;
    if (!isSingle(config.content) && !features.enabledFeatures.empty()) {
        for (const auto& setting : features.featureSettings()) {
            if (const auto* tag = std::get_if<std::string>(&setting.feature)) {
                settings.features.emplace_back(tagOf(*tag),
                                               static_cast<std::uint32_t>(std::max<std::int64_t>(setting.value, 0)));
            } else {
                const std::int64_t type = std::get<std::int64_t>(setting.feature);
                // The odd selector of an on/off pair turns it off: the shaper
                // hears the tag of its "on" half with 0.
                const bool off = !AATFeature::isExclusive(type) && setting.value % 2 == 1;
                if (auto equivalent = AATFeature::openTypeEquivalent(type, off ? setting.value - 1 : setting.value))
                    settings.features.emplace_back(tagOf(equivalent->rawValue()), off ? 0u : 1u);
            }
        }
    }
    if (!mentionsKern(features.enabledFeatures) && !mentionsKern(features.defaultFeatures))
        settings.features.emplace_back(tagOf("kern"), 0);
    for (const DisplayVariation& variation : config.variations)
        settings.variations.emplace_back(static_cast<std::uint32_t>(variation.id), variation.value);
    std::sort(settings.variations.begin(), settings.variations.end());
    if (features.language && features.language->iso
        && std::any_of(features.enabledFeatures.begin(), features.enabledFeatures.end(),
                       [](const DisplayFeature& feature) { return feature.rawValue() == "locl"; }))
        settings.language = features.language->iso->rawValue;
    if (isGlyphContent(config.content))
        settings.paletteIndex = 0;
    if (config.palette) {
        if (const auto* preset = std::get_if<DisplayPalette::Preset>(&config.palette->value))
            settings.paletteIndex = static_cast<unsigned>(std::clamp<std::int64_t>(preset->index, 0, 0xFFFF));
        else
            settings.paletteColors = std::get<DisplayPalette::Colors>(config.palette->value).colors;
    }
    settings.fallback = TextLine::Fallback::cascade;
    if (const auto& cascade = item.descriptor().cascade)
        settings.cascade = *cascade;
    return settings;
}

SystemFonts::FaceLocation locationOf(const FontItem& item)
{
    return {item.descriptor().file, item.descriptor().faceIndex};
}

// A face that cannot be set is logged once per file, not on every render of its cell.
void logUnusableFace(const FontItem& item)
{
    static std::mutex lock;
    static std::set<std::filesystem::path> logged;
    {
        std::lock_guard hold(lock);
        if (!logged.insert(item.descriptor().file).second)
            return;
    }
    Logger::warning({"Cannot set preview line", item.cached().postScriptName});
}

std::optional<TextLine> buildLine(const FontItem& item, const ResolvedContent& content, double size,
                                  const TextLine::Settings& settings)
{
    if (const auto* glyphs = std::get_if<ResolvedContent::Glyphs>(&content.value)) {
        if (!glyphs->ids.empty())
            return TextLine::glyphs(locationOf(item), glyphs->ids, size, settings);
        return TextLine::shape(locationOf(item), "?", size, settings);
    }
    return TextLine::shape(locationOf(item), std::get<ResolvedContent::Characters>(content.value).text, size, settings);
}

NormSize measureLine(const TextLine& line, const FontItem& item, double size)
{
    double width = line.width();
    double height = line.ascender() - line.descender();
    const TextLine::Bounds ink = line.inkBounds();
    if (!std::isfinite(width) || !std::isfinite(height)) {
        Logger::warning({"Invalid preview size", item.cached().postScriptName});
        if (!std::isfinite(width))
            width = size;
        if (!std::isfinite(height))
            height = size;
    }
    return NormSize{width / size,       height / size,          line.descender() / size, ink.maxY / size,
                    ink.minY / size,    ink.minX / size,        ink.width() / size};
}

std::optional<PreviewCache> measureItem(const FontItem& item, const DisplayConfig& config,
                                        const ResolvedContent& content)
{
    if (!(config.pointSize > 0))
        return std::nullopt;
    auto line = buildLine(item, content, config.pointSize, lineSettings(item, config));
    if (!line)
        return std::nullopt;
    return PreviewCache{measureLine(*line, item, config.pointSize), content};
}

struct CompareEntry {
    std::string name;
    DisplayContent content;
    PreviewCache cache;
};

std::optional<CompareEntry>& compareEntry()
{
    static std::optional<CompareEntry> entry;
    return entry;
}

int& compareMeasurements()
{
    static int count = 0;
    return count;
}

} // namespace

std::optional<PreviewCache> Preview::measure(const FontItem& item, const DisplayConfig& config,
                                             const SampleCatalog& catalog)
{
    DisplayConfig plain = config;
    plain.tracking = 0;
    return measureItem(item, plain, resolve(config.content, item, catalog));
}

std::optional<RenderProps> Preview::draw(RasterCanvas& canvas, const FontItem& item, const DisplayConfig& config,
                                         const std::optional<PreviewCache>& cache,
                                         const std::optional<PreviewCache>& compareCache, const PreviewColors& colors,
                                         const PreviewTicket& ticket, double width, double height,
                                         double guideLineWidth)
{
    const SampleCatalog& catalog = SampleCatalog::shared();
    std::optional<PreviewCache> measured = cache;
    if (!measured)
        measured = measure(item, config, catalog);
    if (!measured) {
        logUnusableFace(item);
        if (ticket.isInvalid())
            return std::nullopt;
        // Nothing can be drawn; the cell shows an empty sample rather than asking again.
        return RenderProps{config.pointSize, 0, 0, {}, resolve(config.content, item, catalog),
                           PreviewGeometry::lineStart(config.alignment, width, 0),
                           PreviewGeometry::baselineFraction * height, width, height};
    }
    const NormSize& norm = measured->normSize;
    const std::string& name = item.cached().postScriptName;
    const double count = PreviewGeometry::characterCount(config.content, measured->content, name);
    const TrackingShare share = PreviewGeometry::trackingShare(config.tracking, norm.typoWidth, count);
    const double size = PreviewGeometry::fittedPointSize(config, norm, share.extra, width, height);
    const double lineWidth = (norm.typoWidth + share.extra) * size;
    const double x = PreviewGeometry::lineStart(config.alignment, width, lineWidth);
    const double base = PreviewGeometry::baselineFraction * height;
    if (ticket.isInvalid())
        return std::nullopt;

    DisplayConfig fitted = config;
    fitted.pointSize = size;
    fitted.tracking = share.share * size;
    std::optional<TextLine> line = buildLine(item, measured->content, size, lineSettings(item, fitted));
    if (line)
        line->track(fitted.tracking);
    if (ticket.isInvalid())
        return std::nullopt;

    // The compared line: never for glyphs, and for a character only when the compared font has it.
    std::optional<TextLine> compared;
    double comparedX = 0;
    if (config.compareItem && config.compareItem->hasFont()) {
        const FontItem& other = *config.compareItem;
        const bool applies = std::visit(
            [&](const auto& payload) {
                using T = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<T, DisplayContent::Dynamic> || std::is_same_v<T, DisplayContent::Text>)
                    return true;
                else if constexpr (std::is_same_v<T, DisplayContent::Character>)
                    return other.covers(std::get<ResolvedContent::Characters>(measured->content.value).text);
                else
                    return false;
            },
            config.content.value);
        if (applies) {
            DisplayConfig b = fitted;
            DisplayConfig::CompareFit fit = config.compareFit;
            if (other.id() == item.id()) {
                b.features = DisplayFeatures::standard();
                b.variations.clear();
                if (!config.options.contains(DisplayOptions::autoSize))
                    fit = DisplayConfig::CompareFit::none;
            }
            std::optional<PreviewCache> otherMeasure = compareCache;
            if (!otherMeasure) {
                DisplayConfig unfitted = b;
                unfitted.pointSize = config.pointSize;
                unfitted.tracking = 0;
                otherMeasure = measureItem(other, unfitted, resolve(config.content, other, catalog));
            }
            if (otherMeasure) {
                const double otherCount = PreviewGeometry::characterCount(config.content, otherMeasure->content,
                                                                          other.cached().postScriptName);
                const TrackingShare otherShare =
                    PreviewGeometry::trackingShare(config.tracking, otherMeasure->normSize.typoWidth, otherCount);
                const auto placed = PreviewDecorations::compareLine(
                    fit, config.alignment, {size, lineWidth, x, base, norm}, otherMeasure->normSize, otherShare.extra);
                if (placed.size > 0 && std::isfinite(placed.size)) {
                    b.pointSize = placed.size;
                    b.tracking = otherShare.share * placed.size;
                    compared = buildLine(other, otherMeasure->content, placed.size, lineSettings(other, b));
                    if (compared)
                        compared->track(b.tracking);
                    comparedX = placed.x;
                }
            }
        }
    }

    if (config.options.contains(DisplayOptions::metrics)) {
        const auto& props = item.cached();
        for (const auto& guide : PreviewDecorations::guides({props.ascender, props.capHeight, props.xHeight,
                                                             props.descender},
                                                            size, base, height)) {
            const SRGBColor& color = guide.role == Decorations::Role::labelAction ? colors.labelAction
                                     : guide.role == Decorations::Role::label     ? colors.label
                                     : guide.role == Decorations::Role::primary   ? colors.primary
                                                                                  : colors.secondary;
            canvas.dashedHorizontalLine(0, width, height - guide.y, guideLineWidth, 4, 2, color);
        }
    }

    TextLine::DrawStyle style;
    style.color = config.compareItem ? colors.secondary : colors.previewTypography;
    // Only the user's own text marks what the font lacks; a dynamic sample is the font's own.
    if (std::holds_alternative<DisplayContent::Text>(config.content.value))
        style.fallbackColor = colors.previewMissing;
    style.outlined = config.options.contains(DisplayOptions::outlined);
    style.embolden = config.options.contains(DisplayOptions::fontSmoothing);
    style.underline = config.options.contains(DisplayOptions::underline);
    if (line)
        line->draw(canvas, x, base, style);
    else
        logUnusableFace(item);
    if (compared) {
        TextLine::DrawStyle compareStyle = style;
        compareStyle.color = colors.primary;
        compareStyle.fallbackColor.reset();
        compareStyle.blend = colors.isDark ? RasterCanvas::BlendMode::screen : RasterCanvas::BlendMode::multiply;
        compared->draw(canvas, comparedX, base, compareStyle);
    }

    return RenderProps{size, lineWidth, norm.typoHeight * size, norm, measured->content, x, base, width, height};
}

std::optional<PreviewRender> Preview::render(const FontItem& item, const DisplayConfig& config,
                                             const std::optional<PreviewCache>& cache,
                                             const std::optional<PreviewCache>& compareCache,
                                             const PreviewColors& colors, const PreviewTicket& ticket, double width,
                                             double height, double scale)
{
    std::optional<RasterCanvas> canvas = RasterCanvas::make(width, height, scale);
    if (!canvas) {
        Logger::error({"No context created"});
        return std::nullopt;
    }
    std::optional<RenderProps> props = draw(*canvas, item, config, cache, compareCache, colors, ticket, width, height);
    if (!props)
        return std::nullopt;
    const int pixelWidth = canvas->pixelWidth();
    const int pixelHeight = canvas->pixelHeight();
    return PreviewRender{canvas->takePixels(), pixelWidth, pixelHeight, scale, std::move(*props)};
}

std::optional<PreviewCache> Preview::compareCache(const DisplayConfig& config)
{
    if (!config.compareItem || !config.compareItem->hasFont() || isSingle(config.content))
        return std::nullopt;
    const FontItem& other = *config.compareItem;
    auto& entry = compareEntry();
    if (entry && entry->name == other.cached().postScriptName && entry->content == config.content)
        return entry->cache;
    DisplayConfig plain = config;
    plain.tracking = 0;
    ++compareMeasurements();
    std::optional<PreviewCache> measured
        = measureItem(other, plain, resolve(config.content, other, SampleCatalog::shared()));
    if (!measured)
        return std::nullopt;
    entry = CompareEntry{other.cached().postScriptName, config.content, *measured};
    return measured;
}

void Preview::resetCompareCacheForTesting()
{
    compareEntry().reset();
    compareMeasurements() = 0;
}

int Preview::compareMeasurementsForTesting() { return compareMeasurements(); }

TextLine::Settings Preview::lineSettings(const FontItem& item, const DisplayConfig& config)
{
    return glyphora::lineSettings(item, config);
}

} // namespace glyphora
