#pragma once
// The typographic feature state of a preview: the features in force by
// default, the features switched on for display, and the language system of
// the text. Switching a feature on switches off the ones it excludes (the
// exclusive OpenType groups, other character variants, other selectors of an
// exclusive AAT type); switching an exclusive AAT selector off puts another
// selector of its type in its place, so such a type always keeps one. The
// renderers hand featureSettings() to the shaper.

#include "parsing/DataReaderTypes.h"
#include "parsing/DisplayFeature.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace glyphora {

struct DisplayFeatures {
    using FeatureSet = std::unordered_set<DisplayFeature>;

    // One setting for the shaper: an OpenType tag with 1 (on) or 0 (off), or
    // an AAT feature type with the selector to apply.
    struct FeatureSetting {
        std::variant<std::string, std::int64_t> feature; // the tag, or the AAT type
        std::int64_t value = 0;                           // on/off, or the AAT selector

        friend bool operator==(const FeatureSetting&, const FeatureSetting&) = default;
    };

    FeatureSet defaultFeatures;
    FeatureSet enabledFeatures;
    std::optional<DataReaderTypes::LangSysTag> language;

    // The registered OpenType features on by default, in catalogue order:
    // calt, clig, kern, liga, locl.
    static const std::vector<DisplayFeature>& defaultOnFeatures();
    // The registered OpenType features that shaping applies on its own.
    static const FeatureSet& requiredFeatures();
    // The defaults on and enabled, no language: where every preview starts.
    static const DisplayFeatures& standard();

    // Switches `feature` on after switching off the features it excludes.
    void enable(const DisplayFeature& feature);
    // Switches `feature` off. An AAT selector also switches off its OpenType
    // counterpart; an exclusive AAT type then gets its default selector back,
    // or selector 0 when that default is the one switched off or there is none.
    void disable(const DisplayFeature& feature);
    // Starts again from nothing: enables every default, then every feature
    // of `features`.
    void enableContentsOf(const FeatureSet& features);

    // The enabled features as settings that switch them on, then the
    // defaults that are not enabled as settings that switch them off (an
    // exclusive AAT default gives none: another selector of its type is on).
    std::vector<FeatureSetting> featureSettings() const;

    // One line per enabled feature, sorted: the tag, or for an AAT setting
    // "Type.Selector" as the catalogue names them.
    std::string description() const;

    friend bool operator==(const DisplayFeatures&, const DisplayFeatures&) = default;
};

} // namespace glyphora
