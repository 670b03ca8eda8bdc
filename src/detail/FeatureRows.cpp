#include "detail/FeatureRows.h"

namespace glyphora {

std::string FeatureRows::title(const DisplayFeature& feature, const FeaturesDataSource::NameMap& names)
{
    if (const auto found = names.find(feature); found != names.end())
        return found->second;
    return feature.displayName();
}

bool FeatureRows::isAlternate(const DisplayFeature& feature)
{
    const std::optional<OTFeature> ot = feature.otFeature();
    return ot && (ot->usage() == OTFeature::Usage::required || ot->usage() == OTFeature::Usage::automatic);
}

bool FeatureRows::isOn(const DisplayFeature& feature, const DisplayFeatures& choice)
{
    return choice.enabledFeatures.contains(feature) || DisplayFeatures::requiredFeatures().contains(feature);
}

std::string FeatureRows::tagText(const DisplayFeature& feature)
{
    // The raw value is exactly this text for every kind.
    return feature.rawValue();
}

std::string FeatureRows::cssText(const DisplayFeature& feature)
{
    return "font-feature-settings: \"" + tagText(feature) + "\" on;";
}

void FeatureChoice::hover(const DisplayFeature& feature, bool rowIsOn, bool hovering) const
{
    DisplayFeatures shown = state_;
    if (rowIsOn != hovering)
        shown.enable(feature);
    else
        shown.disable(feature);
    if (onChangedFeatures)
        onChangedFeatures(shown);
}

void FeatureChoice::setFeature(const DisplayFeature& feature, bool enabled, bool transient)
{
    DisplayFeatures changed = state_;
    if (enabled)
        changed.enable(feature);
    else
        changed.disable(feature);
    if (!transient)
        state_ = changed;
    if (onChangedFeatures)
        onChangedFeatures(changed);
    if (!transient && onCommittedFeature)
        onCommittedFeature(feature, enabled);
}

void FeatureChoice::takeDefaults(const std::vector<DisplayFeature>& defaults)
{
    state_.defaultFeatures = DisplayFeatures::FeatureSet(defaults.begin(), defaults.end());
    for (const DisplayFeature& feature : defaults)
        state_.enable(feature);
}

void FeatureChoice::takeOver(const DisplayFeatures& features)
{
    // What went off outside goes off here; what is on outside is switched
    // on. Features the outside never had (the face's own defaults) stay.
    for (const DisplayFeature& feature : outside_.enabledFeatures)
        if (!features.enabledFeatures.contains(feature))
            state_.disable(feature);
    for (const DisplayFeature& feature : features.enabledFeatures)
        state_.enable(feature);
    state_.language = features.language;
    outside_ = features;
}

} // namespace glyphora
