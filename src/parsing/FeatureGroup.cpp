#include "parsing/FeatureGroup.h"

#include "foundation/Localization.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace glyphora {

namespace {

using SubGroup = std::vector<DisplayFeature>;

// A subgroup of registered features, by tag. Every tag here is in the
// catalogue; a slip would fail the first use of the group, loudly.
SubGroup features(std::initializer_list<std::string_view> tags)
{
    SubGroup subGroup;
    subGroup.reserve(tags.size());
    for (std::string_view tag : tags) {
        const std::optional<OTFeature> feature = OTFeature::fromRawValue(tag);
        if (!feature)
            throw std::logic_error("feature group member outside the catalogue: " + std::string(tag));
        subGroup.push_back(DisplayFeature::ot(*feature));
    }
    return subGroup;
}

SubGroup ranged(OTFeature::Ranged::Kind kind, std::int64_t last)
{
    SubGroup subGroup;
    for (const OTFeature::Ranged& feature : OTFeature::Ranged::allCases())
        if (feature.kind == kind && feature.number <= last)
            subGroup.push_back(DisplayFeature::otr(feature));
    return subGroup;
}

FeatureGroup group(std::string_view key, std::string_view english, std::string_view comment,
                   std::vector<SubGroup> subGroups)
{
    return FeatureGroup{tr(key, english, comment), std::move(subGroups)};
}

// The one-subgroup groups from which the larger groups are put together.
FeatureGroup part(SubGroup members)
{
    return FeatureGroup{std::string(), {std::move(members)}};
}

} // namespace

FeatureGroup FeatureGroup::combined(std::string displayName, const std::vector<FeatureGroup>& groups)
{
    FeatureGroup result{std::move(displayName), {}};
    for (const FeatureGroup& source : groups)
        result.subGroups.insert(result.subGroups.end(), source.subGroups.begin(), source.subGroups.end());
    return result;
}

FeatureGroup FeatureGroup::groups(const std::unordered_set<std::string>& keys) const
{
    FeatureGroup narrowed{displayName, {}};
    for (const SubGroup& subGroup : subGroups) {
        SubGroup kept;
        for (const DisplayFeature& feature : subGroup)
            if (keys.contains(feature.rawValue()))
                kept.push_back(feature);
        if (!kept.empty())
            narrowed.subGroups.push_back(std::move(kept));
    }
    return narrowed;
}

const FeatureGroup& FeatureGroup::ligatures()
{
    static const FeatureGroup value = group("typography.ligatures", "Ligatures", "Group name for ligatures",
                                            {features({"rlig", "liga", "dlig", "clig", "hlig"})});
    return value;
}

const FeatureGroup& FeatureGroup::figures()
{
    static const FeatureGroup value =
        combined(tr("typography.figures", "Figures", "Group name for figures"),
                 {part(features({"lnum", "onum"})), part(features({"pnum", "tnum"})), part(features({"zero"}))});
    return value;
}

const FeatureGroup& FeatureGroup::alternates()
{
    static const FeatureGroup value =
        group("typography.alternates", "Alternates", "Group name for alternates",
              {features({"rclt", "rvrn"}), features({"salt", "calt"}), features({"swsh", "cswh"}),
               features({"locl", "hist", "ital", "ornm", "rand", "titl"})});
    return value;
}

const FeatureGroup& FeatureGroup::fractions()
{
    static const FeatureGroup value =
        group("typography.fractions", "Fractions", "Group name for fractions", {features({"frac", "afrc"})});
    return value;
}

namespace {

const FeatureGroup& petiteAndSmallCaps()
{
    static const FeatureGroup value = part(features({"pcap", "smcp"}));
    return value;
}

const FeatureGroup& capitalsToCaps()
{
    static const FeatureGroup value = part(features({"c2pc", "c2sc"}));
    return value;
}

} // namespace

const FeatureGroup& FeatureGroup::capitals()
{
    static const FeatureGroup value =
        combined(tr("typography.capitals", "Capitals", "Group name for capital related features (small caps, unicase)"),
                 {petiteAndSmallCaps(), capitalsToCaps(), part(features({"unic", "case"}))});
    return value;
}

const FeatureGroup& FeatureGroup::smallcaps()
{
    static const FeatureGroup value = combined(tr("typography.smallcaps", "Small Caps", "Group name for smallcaps"),
                                               {petiteAndSmallCaps(), capitalsToCaps()});
    return value;
}

const FeatureGroup& FeatureGroup::ordinals()
{
    static const FeatureGroup value =
        group("typography.ordinals", "Superiors/Inferiors", "Group name for superscript/subscript/ordinals",
              {features({"subs", "sups", "ordn", "sinf"})});
    return value;
}

const FeatureGroup& FeatureGroup::characterVariants()
{
    static const FeatureGroup value =
        group("typography.characterVariants", "Character Variants", "Group name for character variants",
              {ranged(OTFeature::Ranged::Kind::cv, 99)});
    return value;
}

const FeatureGroup& FeatureGroup::stylisticSets()
{
    static const FeatureGroup value = group("typography.stylisticSets", "Stylistic Sets",
                                            "Group name for stylistic sets", {ranged(OTFeature::Ranged::Kind::ss, 20)});
    return value;
}

const FeatureGroup& FeatureGroup::math()
{
    static const FeatureGroup value = group("typography.math", "Math", "Group name for math features",
                                            {features({"dtls", "flac", "mgrk", "ssty"})});
    return value;
}

const FeatureGroup& FeatureGroup::spacing()
{
    static const FeatureGroup value =
        combined(tr("typography.spacing", "Spacing", "Group name for letter spacing features"),
                 {part(features({"kern", "cpsp"})),
                  part(features({"pwid", "palt", "apkn", "fwid", "hwid", "halt", "chws", "twid", "qwid"}))});
    return value;
}

const FeatureGroup& FeatureGroup::scriptSpecific()
{
    static const FeatureGroup value = combined(
        tr("typography.scriptSpecific", "Script Specific", "Group name for script specific (CJK/Indic/Arabic)"),
        {
            // CJK
            part(features({"smpl", "trad", "expt", "jp78", "jp83", "jp90", "jp04", "ruby", "tnam", "pkna", "hkna",
                           "vkna", "hojo", "nlck", "ljmo", "tjmo", "vjmo", "cpct", "nalt"})),
            // cursive and positional forms
            part(features({"curs", "falt", "init", "isol", "jalt", "mark", "mkmk", "medi", "med2", "fina", "fin2",
                           "fin3", "stch"})),
            // Indic
            part(features({"abvf", "abvm", "abvs", "akhn", "blwf", "blwm", "blws", "cjct", "cfar", "dist", "half",
                           "haln", "nukt", "rkrf", "rphf", "pref", "pres", "pstf", "psts", "vatu"})),
        });
    return value;
}

const FeatureGroup& FeatureGroup::misc()
{
    static const FeatureGroup value =
        group("typography.misc", "Misc", "Group name for miscellaneous features (ccmp)",
              {features({"ccmp"}), features({"ltra", "rtla", "ltrm", "rtlm"}), features({"lfbd", "rtbd", "opbd"})});
    return value;
}

const FeatureGroup& FeatureGroup::vertical()
{
    static const FeatureGroup value =
        group("typography.vertical", "Vertical", "Group name for OpenType features for vertical scripts",
              {features({"valt", "vapk", "vchw", "vhal", "vert", "vkrn", "vpal", "vrtr", "vrt2"})});
    return value;
}

} // namespace glyphora
