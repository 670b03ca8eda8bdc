#include "window/PreviewOptions.h"

#include <algorithm>

namespace glyphora::previewoptions {

const std::vector<AlignmentButton>& alignmentButtons()
{
    static const std::vector<AlignmentButton> buttons{
        {{"alignmentLeftTemplate", "view.alignment.left", "Left", "View menu left alignment"},
         DisplayConfig::Alignment::left},
        {{"alignmentCenterTemplate", "view.alignment.center", "Center", "View menu center alignment"},
         DisplayConfig::Alignment::center},
        {{"alignmentRightTemplate", "view.alignment.right", "Right", "View menu right alignment"},
         DisplayConfig::Alignment::right},
    };
    return buttons;
}

const std::vector<DisplayButton>& displayButtons()
{
    // The tool tips are the titles of the View menu's items for the same options.
    static const std::vector<DisplayButton> buttons{
        {{"displayAutoSizeTemplate", "view.autosize", "Auto Size", "View menu auto size item"},
         DisplayOptions::autoSize},
        {{"displayMetricsTemplate", "view.metrics", "Metrics", "View menu metrics item"}, DisplayOptions::metrics},
        {{"displaySmoothingTemplate", "view.fontsmoothing", "Font Smoothing", "View menu font smoothing item"},
         DisplayOptions::fontSmoothing},
        {{"displayOutlinesTemplate", "view.outlined", "Outlined Text", "View menu outlined text item"},
         DisplayOptions::outlined},
        {{"displayUnderlineTemplate", "view.underline", "Underlined Text", "View menu underlined text item"},
         DisplayOptions::underline},
    };
    return buttons;
}

const std::vector<FeatureButton>& featureButtons()
{
    static const std::vector<FeatureButton> buttons{
        {{"featLigaturesTemplate", "opentype.liga", "Standard Ligatures", "OpenType liga feature"}, "liga"},
        {{"featDiscretionaryLigaturesTemplate", "opentype.dlig", "Discretionary Ligatures", "OpenType dlig feature"},
         "dlig"},
        {{"featAlternatesTemplate", "opentype.salt", "Stylistic Alternates", "OpenType salt feature"}, "salt"},
        {{"featSmallCapsTemplate", "opentype.smcp", "Lowercase Small Capitals", "OpenType smcp feature"}, "smcp"},
    };
    return buttons;
}

ButtonSpec colorButton() { return {"colorWheel", "view.colors", "Show Colors", "View menu show colors item"}; }

DisplayFeature featureOf(const FeatureButton& button)
{
    // The four tags are registered features: the catalogue always knows them.
    return *DisplayFeature::fromRawValue(button.tag);
}

std::int64_t panelOptionsMask()
{
    std::int64_t mask = 0;
    for (const DisplayButton& button : displayButtons())
        mask |= button.option;
    return mask;
}

DisplaySelection displaySelection(const DisplayOptions& options)
{
    DisplaySelection selection;
    const auto& buttons = displayButtons();
    for (DisplayOptions::Member member : options) {
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [member](const DisplayButton& button) { return button.option == member; });
        if (found == buttons.end())
            selection.unshown.push_back(member);
        else
            selection.selected.push_back(std::size_t(found - buttons.begin()));
    }
    return selection;
}

DisplayOptions changedDisplayOptions(const DisplayOptions& old, std::int64_t selected)
{
    const std::int64_t mask = panelOptionsMask();
    return DisplayOptions((old.rawValue & ~mask) | (selected & mask));
}

std::optional<std::size_t> alignmentIndex(DisplayConfig::Alignment alignment)
{
    const auto& buttons = alignmentButtons();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [alignment](const AlignmentButton& button) { return button.alignment == alignment; });
    if (found == buttons.end())
        return std::nullopt;
    return std::size_t(found - buttons.begin());
}

bool featureSelected(const FeatureButton& button, const DisplayFeatures& features)
{
    const DisplayFeature feature = featureOf(button);
    return features.enabledFeatures.contains(feature) || DisplayFeatures::requiredFeatures().contains(feature);
}

} // namespace glyphora::previewoptions
