#include "detail/FeaturesDataSource.h"

#include "foundation/Localization.h"

#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace glyphora {

namespace {

using SubGroup = std::vector<DisplayFeature>;

// A sub-group written as its tags separated by spaces. A tag outside the
// catalogue is a slip in the table below and fails the first use loudly.
SubGroup tags(std::string_view list)
{
    SubGroup subGroup;
    std::istringstream words{std::string(list)};
    for (std::string tag; words >> tag;) {
        const std::optional<OTFeature> feature = OTFeature::fromRawValue(tag);
        if (!feature)
            throw std::logic_error("feature outside the catalogue in the panel's groups: " + tag);
        subGroup.push_back(DisplayFeature::ot(*feature));
    }
    return subGroup;
}

// Numbers 1 to last of a numbered kind, in increasing order.
SubGroup numbered(OTFeature::Ranged::Kind kind, std::int64_t last)
{
    SubGroup subGroup;
    for (std::int64_t number = 1; number <= last; ++number)
        subGroup.push_back(DisplayFeature::otr(OTFeature::Ranged{kind, number}));
    return subGroup;
}

FeatureGroup group(std::string_view key, std::string_view english, std::string_view comment,
                   std::vector<SubGroup> subGroups)
{
    return FeatureGroup{tr(key, english, comment), std::move(subGroups)};
}

std::vector<FeatureGroup> makeGroups()
{
    using Kind = OTFeature::Ranged::Kind;
    return {
        group("typography.ligatures", "Ligatures", "Group name for ligatures", {tags("rlig liga dlig clig hlig")}),
        group("typography.figures", "Figures", "Group name for figures",
              {tags("lnum onum"), tags("pnum tnum"), tags("zero")}),
        group("typography.ordinals", "Superiors/Inferiors", "Group name for superscript/subscript/ordinals",
              {tags("subs sups ordn sinf")}),
        group("typography.alternates", "Alternates", "Group name for alternates",
              {tags("rclt rvrn"), tags("salt calt"), tags("swsh cswh"), tags("locl hist ital ornm rand titl")}),
        group("typography.fractions", "Fractions", "Group name for fractions", {tags("frac afrc")}),
        group("typography.capitals", "Capitals", "Group name for capital related features (small caps, unicase)",
              {tags("pcap smcp"), tags("c2pc c2sc"), tags("unic case")}),
        group("typography.characterVariants", "Character Variants", "Group name for character variants",
              {numbered(Kind::cv, 99)}),
        group("typography.stylisticSets", "Stylistic Sets", "Group name for stylistic sets", {numbered(Kind::ss, 20)}),
        group("typography.math", "Math", "Group name for math features", {tags("dtls flac mgrk ssty")}),
        group("typography.spacing", "Spacing", "Group name for letter spacing features",
              {tags("kern cpsp"), tags("pwid palt apkn fwid hwid halt chws twid qwid")}),
        group("typography.scriptSpecific", "Script Specific", "Group name for script specific (CJK/Indic/Arabic)",
              {tags("smpl trad expt jp78 jp83 jp90 jp04 ruby tnam pkna hkna vkna hojo nlck ljmo tjmo vjmo cpct nalt"),
               tags("curs falt init isol jalt mark mkmk medi med2 fina fin2 fin3 stch"),
               tags("abvf abvm abvs akhn blwf blwm blws cjct cfar dist half haln nukt rkrf rphf pref pres pstf psts "
                    "vatu")}),
        group("typography.vertical", "Vertical", "Group name for OpenType features for vertical scripts",
              {tags("valt vapk vchw vhal vert vkrn vpal vrtr vrt2")}),
    };
}

} // namespace

const std::vector<FeatureGroup>& FeaturesDataSource::catalogue()
{
    static const std::vector<FeatureGroup> groups = makeGroups();
    return groups;
}

const std::unordered_set<std::string>& FeaturesDataSource::catalogueTags()
{
    static const std::unordered_set<std::string> identifiers = [] {
        std::unordered_set<std::string> result;
        for (const FeatureGroup& featureGroup : catalogue())
            for (const SubGroup& subGroup : featureGroup.subGroups)
                for (const DisplayFeature& feature : subGroup)
                    result.insert(feature.rawValue());
        return result;
    }();
    return identifiers;
}

} // namespace glyphora
