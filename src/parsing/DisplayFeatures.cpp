#include "parsing/DisplayFeatures.h"

#include "parsing/AATFeatureType.h"

#include <algorithm>
#include <unordered_map>

namespace glyphora {

namespace {

std::vector<DisplayFeature> featuresOfUsage(OTFeature::Usage usage)
{
    std::vector<DisplayFeature> features;
    for (const OTFeature feature : OTFeature::allCases())
        if (feature.usage() == usage)
            features.push_back(DisplayFeature::ot(feature));
    return features;
}

// Each registered feature of an exclusive group → the whole group.
const std::unordered_map<OTFeature, std::vector<DisplayFeature>>& exclusiveGroupOf()
{
    static const auto groups = [] {
        std::unordered_map<OTFeature, std::vector<DisplayFeature>> byMember;
        for (const std::vector<OTFeature>& group : OTFeature::exclusiveGroups()) {
            std::vector<DisplayFeature> members;
            for (const OTFeature feature : group)
                members.push_back(DisplayFeature::ot(feature));
            for (const OTFeature feature : group)
                byMember.emplace(feature, members);
        }
        return byMember;
    }();
    return groups;
}

// Whether the text names a character variant cv01 ... cv99.
bool isCharacterVariant(const std::string& rawValue)
{
    return rawValue.size() == 4 && rawValue.starts_with("cv") && rawValue[2] >= '0' && rawValue[2] <= '9'
        && rawValue[3] >= '0' && rawValue[3] <= '9' && rawValue != "cv00";
}

DisplayFeatures::FeatureSetting settingOf(const DisplayFeature& feature, bool on)
{
    return {feature.rawValue(), on ? 1 : 0};
}

DisplayFeatures::FeatureSetting aatSetting(std::int64_t type, std::int64_t selector)
{
    DisplayFeatures::FeatureSetting setting;
    setting.feature.emplace<std::int64_t>(type);
    setting.value = selector;
    return setting;
}

std::string descriptionLine(const DisplayFeature& feature)
{
    const std::optional<AATFeature> aat = feature.aatFeature();
    if (!aat)
        return feature.rawValue();
    if (const std::optional<AATSelector> selector = AATFeature::selector(aat->aatType, aat->aatSelector))
        return selector->enumeration().name() + "." + selector->name();
    return "AATFeature(type: " + std::to_string(aat->aatType) + ", selector: " + std::to_string(aat->aatSelector)
        + ")";
}

} // namespace

const std::vector<DisplayFeature>& DisplayFeatures::defaultOnFeatures()
{
    static const std::vector<DisplayFeature> features = featuresOfUsage(OTFeature::Usage::onByDefault);
    return features;
}

const DisplayFeatures::FeatureSet& DisplayFeatures::requiredFeatures()
{
    static const FeatureSet features = [] {
        const std::vector<DisplayFeature> required = featuresOfUsage(OTFeature::Usage::required);
        return FeatureSet(required.begin(), required.end());
    }();
    return features;
}

const DisplayFeatures& DisplayFeatures::standard()
{
    static const DisplayFeatures value = [] {
        DisplayFeatures features;
        features.defaultFeatures = FeatureSet(defaultOnFeatures().begin(), defaultOnFeatures().end());
        for (const DisplayFeature& feature : defaultOnFeatures())
            features.enable(feature);
        return features;
    }();
    return value;
}

void DisplayFeatures::enable(const DisplayFeature& feature)
{
    switch (feature.kind()) {
    case DisplayFeature::Kind::ot: {
        const auto group = exclusiveGroupOf().find(*feature.otFeature());
        if (group != exclusiveGroupOf().end())
            for (const DisplayFeature& member : group->second)
                enabledFeatures.erase(member);
        break;
    }
    case DisplayFeature::Kind::otr:
        // Character variants exclude each other; stylistic sets combine.
        if (feature.rangedFeature()->kind == OTFeature::Ranged::Kind::cv)
            std::erase_if(enabledFeatures, [](const DisplayFeature& member) { return isCharacterVariant(member.rawValue()); });
        break;
    case DisplayFeature::Kind::otCustom:
        break;
    case DisplayFeature::Kind::aat: {
        const std::int64_t type = feature.aatFeature()->aatType;
        if (AATFeature::isExclusive(type))
            std::erase_if(enabledFeatures, [type](const DisplayFeature& member) {
                const std::optional<AATFeature> aat = member.aatFeature();
                return aat && aat->aatType == type;
            });
        break;
    }
    }
    enabledFeatures.insert(feature);
}

void DisplayFeatures::disable(const DisplayFeature& feature)
{
    enabledFeatures.erase(feature);
    const std::optional<AATFeature> aat = feature.aatFeature();
    if (!aat)
        return;
    if (const std::optional<DisplayFeature> counterpart = AATFeature::openTypeEquivalent(aat->aatType, aat->aatSelector))
        enabledFeatures.erase(*counterpart);
    if (!AATFeature::isExclusive(aat->aatType))
        return;
    // An exclusive type always keeps one selector.
    const auto sameType = std::find_if(defaultFeatures.begin(), defaultFeatures.end(), [&](const DisplayFeature& member) {
        const std::optional<AATFeature> other = member.aatFeature();
        return other && other->aatType == aat->aatType;
    });
    if (sameType != defaultFeatures.end() && !(*sameType == feature))
        enabledFeatures.insert(*sameType);
    else
        enabledFeatures.insert(DisplayFeature::aat({aat->aatType, 0}));
}

void DisplayFeatures::enableContentsOf(const FeatureSet& features)
{
    enabledFeatures.clear();
    for (const DisplayFeature& feature : defaultFeatures)
        enable(feature);
    for (const DisplayFeature& feature : features)
        enable(feature);
}

std::vector<DisplayFeatures::FeatureSetting> DisplayFeatures::featureSettings() const
{
    std::vector<FeatureSetting> settings;
    for (const DisplayFeature& feature : enabledFeatures) {
        if (const std::optional<AATFeature> aat = feature.aatFeature())
            settings.push_back(aatSetting(aat->aatType, aat->aatSelector));
        else
            settings.push_back(settingOf(feature, true));
    }
    for (const DisplayFeature& feature : defaultFeatures) {
        if (enabledFeatures.contains(feature))
            continue;
        const std::optional<AATFeature> aat = feature.aatFeature();
        if (!aat) {
            settings.push_back(settingOf(feature, false));
            continue;
        }
        // A non-exclusive selector is one of an on/off pair (on even, off
        // odd): the other half switches it off.
        if (!AATFeature::isExclusive(aat->aatType)) {
            const std::int64_t partner = (aat->aatSelector & 1) != 0 ? aat->aatSelector - 1 : aat->aatSelector + 1;
            settings.push_back(aatSetting(aat->aatType, partner));
        }
    }
    return settings;
}

std::string DisplayFeatures::description() const
{
    std::vector<std::string> lines;
    for (const DisplayFeature& feature : enabledFeatures)
        lines.push_back(descriptionLine(feature));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace glyphora
