#pragma once
// The settings of a font preview, a plain value that every preview keeps a
// copy of, is handed a new copy when something changes, and compares the two
// to decide what to redo.

#include "library/FontItem.h"
#include "parsing/DisplayFeatures.h"
#include "preview/DisplayContent.h"
#include "preview/DisplayOptions.h"
#include "preview/DisplayPalette.h"
#include "preview/DisplayTheme.h"
#include "preview/DisplayVariation.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace glyphora {

class Preferences;

struct DisplayConfig {
    // Horizontal alignment of the sample; stored by its raw string.
    enum class Alignment { left, center, right };
    static constexpr std::array<Alignment, 3> allAlignments = {Alignment::left, Alignment::center, Alignment::right};
    static std::string_view rawValue(Alignment alignment);
    // None for any string but the three raw values.
    static std::optional<Alignment> alignmentFromRaw(std::string_view raw);

    // How the compared font is fitted against the main font.
    enum class CompareFit { none, width, height, automatic };

    // What a text renderer does with characters the font lacks. Carried by
    // the renderers beside their configuration, not part of it.
    enum class MissingGlyphs { systemCascade, thinCascade, lastResort, gap, skip };

    DisplayOptions options;
    DisplayContent content = DisplayContent::text(std::string());
    DisplayFeatures features = DisplayFeatures::standard();
    // At most one setting per axis: write them through setVariation().
    std::unordered_set<DisplayVariation> variations;
    std::optional<DisplayPalette> palette;
    Alignment alignment = Alignment::center;
    double pointSize = 30;
    // Percent of the average character advance.
    double tracking = 0;
    std::optional<FontItem> compareItem;
    CompareFit compareFit = CompareFit::automatic;
    DisplayTheme theme;

    // Puts `variation` in place of any setting of the same axis.
    void setVariation(const DisplayVariation& variation)
    {
        std::erase_if(variations, [&](const DisplayVariation& old) { return old.id == variation.id; });
        variations.insert(variation);
    }

    // Whether two configurations draw the same sample image: features,
    // variations, palette, alignment and compare fit take no part (the
    // previews redo those themselves), a compared font counts by its id.
    friend bool operator==(const DisplayConfig& a, const DisplayConfig& b);

    // The main overview's configuration as stored between launches: options,
    // content, alignment, size (bounded by the size limits) and tracking.
    // The theme is left to the caller, which reads it through its theme
    // handling; the other fields keep their defaults.
    static DisplayConfig overview(const Preferences& preferences);
};

} // namespace glyphora
