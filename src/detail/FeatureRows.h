#pragma once
// The rows of the Features tab without their widgets: each row's title and
// look, the copied CSS declaration, and the tab's committed feature choice
// with what hovering and clicking a row send to the pane.
//
// Main thread only.

#include "detail/FeaturesDataSource.h"
#include "parsing/DisplayFeature.h"
#include "parsing/DisplayFeatures.h"

#include <functional>
#include <string>
#include <vector>

namespace glyphora {

namespace FeatureRows {

// The face's own name for the feature when it gives one, else the
// catalogue's ("Stylistic Set 03"), the tag of a custom feature, the AAT
// registry's name of a setting.
std::string title(const DisplayFeature& feature, const FeaturesDataSource::NameMap& names);
// Registered features that shaping applies itself (required) or that are
// special (mset, size, vert, vkrn, vrt2): drawn as alternates, not switchable.
bool isAlternate(const DisplayFeature& feature);
// On in the choice, or required.
bool isOn(const DisplayFeature& feature, const DisplayFeatures& choice);
// The feature as CSS names it: the tag, "ss03", or "1 2" for an AAT setting.
std::string tagText(const DisplayFeature& feature);
// font-feature-settings: "liga" on;
std::string cssText(const DisplayFeature& feature);

} // namespace FeatureRows

// The tab's committed feature choice and the one road by which it reaches
// the pane (onChangedFeatures), which hovering uses too without committing.
class FeatureChoice {
public:
    explicit FeatureChoice(DisplayFeatures initial) : state_(std::move(initial)) {}

    const DisplayFeatures& state() const { return state_; }
    std::function<void(const DisplayFeatures&)> onChangedFeatures;
    // A committed switch of one feature, after onChangedFeatures: where the
    // program's one feature state takes it.
    std::function<void(const DisplayFeature& feature, bool enabled)> onCommittedFeature;

    // A row's hover changed: sends the choice with the row's feature
    // switched the other way while hovering, as the row shows it when not.
    void hover(const DisplayFeature& feature, bool rowIsOn, bool hovering) const;
    // Switches the feature (enabling may drop excluded ones) and sends the
    // result; unless transient, it becomes the committed choice and the
    // switch goes to onCommittedFeature too.
    void setFeature(const DisplayFeature& feature, bool enabled, bool transient);
    // A load finished: the face's defaults become the defaults and are
    // switched on. Sends nothing.
    void takeDefaults(const std::vector<DisplayFeature>& defaults);
    // New features from outside (the program's feature state, which every
    // committed switch reaches first): their enabled features are switched on
    // over the current ones, a feature on in the last ones from outside but
    // not in these is switched off (Reset to Defaults, the Typography menu),
    // and their language is taken. Sends nothing.
    void takeOver(const DisplayFeatures& features);

private:
    DisplayFeatures state_;
    // The features last taken from outside; none before the first.
    DisplayFeatures outside_;
};

} // namespace glyphora
