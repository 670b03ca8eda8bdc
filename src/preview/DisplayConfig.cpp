#include "preview/DisplayConfig.h"

#include "foundation/Preferences.h"

#include <algorithm>

namespace glyphora {

std::string_view DisplayConfig::rawValue(Alignment alignment)
{
    switch (alignment) {
    case Alignment::left:
        return "left";
    case Alignment::center:
        return "center";
    case Alignment::right:
        return "right";
    }
    return "center";
}

std::optional<DisplayConfig::Alignment> DisplayConfig::alignmentFromRaw(std::string_view raw)
{
    for (Alignment alignment : allAlignments)
        if (rawValue(alignment) == raw)
            return alignment;
    return std::nullopt;
}

bool operator==(const DisplayConfig& a, const DisplayConfig& b)
{
    auto compareId = [](const std::optional<FontItem>& item) {
        return item ? std::optional<std::string>(item->id()) : std::nullopt;
    };
    return a.options == b.options && a.content == b.content && a.pointSize == b.pointSize && a.tracking == b.tracking
           && compareId(a.compareItem) == compareId(b.compareItem) && a.theme == b.theme;
}

DisplayConfig DisplayConfig::overview(const Preferences& preferences)
{
    DisplayConfig config;
    config.options = DisplayOptions(preferences.integer(Preferences::displayOptions()));
    config.content = DisplayContent::fromInputText(preferences.string(Preferences::previewText()));
    config.alignment = alignmentFromRaw(preferences.string(Preferences::previewAlignment())).value_or(Alignment::center);
    const std::int64_t lowest = preferences.integer(Preferences::previewSizeMin());
    const std::int64_t highest = std::max(lowest, preferences.integer(Preferences::previewSizeMax()));
    config.pointSize = static_cast<double>(std::clamp(preferences.integer(Preferences::previewSize()), lowest, highest));
    config.tracking = static_cast<double>(preferences.integer(Preferences::previewTracking()));
    return config;
}

} // namespace glyphora
