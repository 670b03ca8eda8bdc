#pragma once
// What the preview options panel shows and how its controls map onto the
// display configuration: its buttons in order (image, tool tip, value), the
// buttons a configuration selects, and the options and features a change of
// its switchers gives. Qt-free; the panel (window/qt/PreviewOptionsController)
// only draws the buttons and reports the user's changes.

#include "parsing/DisplayFeature.h"
#include "parsing/DisplayFeatures.h"
#include "preview/DisplayConfig.h"
#include "preview/DisplayOptions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::previewoptions {

// One button of a switcher: its image asset, the tool tip's text key and
// English default, and what it stands for.
struct ButtonSpec {
    const char* image;
    const char* toolTipKey;
    const char* toolTip;
    const char* toolTipComment;
};

struct AlignmentButton {
    ButtonSpec spec;
    DisplayConfig::Alignment alignment;
};
struct DisplayButton {
    ButtonSpec spec;
    DisplayOptions::Member option;
};
struct FeatureButton {
    ButtonSpec spec;
    const char* tag; // the OpenType feature
};

// Left, center, right.
const std::vector<AlignmentButton>& alignmentButtons();
// Auto size, metrics, font smoothing, outlined, underline.
const std::vector<DisplayButton>& displayButtons();
// liga, dlig, salt, smcp.
const std::vector<FeatureButton>& featureButtons();
// The colour button's tool tip.
ButtonSpec colorButton();

// The feature of a feature button.
DisplayFeature featureOf(const FeatureButton& button);

// The option bits the panel shows, every display button's value.
std::int64_t panelOptionsMask();

// The buttons a configuration's options select, as indices into
// displayButtons(), taken in the options' own order (metrics, smoothing,
// outlined, auto size, underline, grid); `unshown` gets every option that
// is set and has no button (grid), for the warning.
struct DisplaySelection {
    std::vector<std::size_t> selected;
    std::vector<std::int64_t> unshown;
    friend bool operator==(const DisplaySelection&, const DisplaySelection&) = default;
};
DisplaySelection displaySelection(const DisplayOptions& options);

// The options after the user changed the display switcher: the bits the
// panel does not show stay as they were, the panel's bits are those of the
// selected buttons (`selected`: their values together, 0 for none).
DisplayOptions changedDisplayOptions(const DisplayOptions& old, std::int64_t selected);

// The alignment button of an alignment, as an index into alignmentButtons().
std::optional<std::size_t> alignmentIndex(DisplayConfig::Alignment alignment);

// Whether a feature button shows as selected for the features: enabled, or
// one that shaping always applies. A button this answers false for keeps its
// state.
bool featureSelected(const FeatureButton& button, const DisplayFeatures& features);

} // namespace glyphora::previewoptions
