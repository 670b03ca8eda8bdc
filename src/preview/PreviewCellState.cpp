#include "preview/PreviewCellState.h"

namespace glyphora {

namespace {

// A palette differs when one is set and the other is not, or their kinds,
// presets or colours differ.
bool samePalette(const std::optional<DisplayPalette>& a, const std::optional<DisplayPalette>& b)
{
    return a == b;
}

bool sameCompareItem(const std::optional<FontItem>& a, const std::optional<FontItem>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || a->id() == b->id();
}

} // namespace

DisplayConfig PreviewCellState::initialConfig()
{
    DisplayConfig config;
    config.content = DisplayContent::text(std::string());
    config.alignment = DisplayConfig::Alignment::center;
    config.pointSize = 30;
    config.tracking = 0;
    config.compareFit = DisplayConfig::CompareFit::automatic;
    config.theme = DisplayTheme{};
    return config;
}

void PreviewCellState::setFontItem(std::optional<FontItem> item)
{
    const bool changed = item.has_value() != fontItem_.has_value() || (item && item->id() != fontItem_->id());
    fontItem_ = std::move(item);
    if (changed) {
        flags.previewInvalid = true;
        flags.previewDisplayInvalid = true;
    }
}

bool PreviewCellState::configure(DisplayConfig config, const std::optional<std::string>& text)
{
    // 1. Normalise.
    if (const auto* shown = std::get_if<DisplayContent::Text>(&config.content.value); shown && shown->text.empty() && text)
        config.content = DisplayContent::text(*text);
    if (std::holds_alternative<DisplayContent::Glyphs>(config.content.value) ||
        std::holds_alternative<DisplayContent::Glyph>(config.content.value))
        config.compareItem.reset();
    if (std::holds_alternative<DisplayContent::Character>(config.content.value))
        config.compareFit = DisplayConfig::CompareFit::none;

    const DisplayConfig& old = config_;
    const bool sizeChanged = config.pointSize != old.pointSize;
    // 2. Content and point size.
    if (config.content.value.index() != old.content.value.index()) {
        flags.previewInvalid = true;
        if (sizeChanged)
            flags.previewLayoutInvalid = flags.previewDisplayInvalid = true;
    } else if (config.content != old.content) {
        flags.previewInvalid = true;
        if (sizeChanged)
            flags.previewLayoutInvalid = flags.previewDisplayInvalid = true;
    } else if (sizeChanged) {
        flags.previewLayoutInvalid = flags.previewDisplayInvalid = true;
    }
    // 3. Tracking and options need a new picture.
    if (config.tracking != old.tracking || config.options != old.options)
        flags.previewDisplayInvalid = true;
    // 4. Colours.
    const bool themeChanged = config.theme != old.theme;
    if (themeChanged)
        flags.previewDisplayInvalid = true;
    // 5. Alignment moves the line and changes its measurement.
    if (config.alignment != old.alignment)
        flags.previewLayoutInvalid = flags.previewInvalid = true;
    // 6. What shapes the line differently.
    if (config.features != old.features || config.variations != old.variations ||
        !samePalette(config.palette, old.palette) || !sameCompareItem(config.compareItem, old.compareItem))
        flags.previewInvalid = true;
    // 7. The compare fit takes no part.
    config_ = std::move(config);
    return themeChanged;
}

bool PreviewCellState::needsRender(Size size, Size lastRenderSize, bool inLiveResize) const
{
    if (flags.previewDisplayInvalid || flags.previewInvalid)
        return true;
    return size != lastRenderSize && !inLiveResize;
}

void PreviewCellState::sizeChanged()
{
    flags.previewLayoutInvalid = true;
    if (!hasRendered)
        flags.previewDisplayInvalid = true;
}

bool PreviewCellState::renderFinished(bool dirtyLayout)
{
    hasRendered = true;
    flags.previewDisplayInvalid = false;
    flags.previewInvalid = false;
    if (dirtyLayout)
        flags.previewLayoutInvalid = false;
    return dirtyLayout;
}

} // namespace glyphora
