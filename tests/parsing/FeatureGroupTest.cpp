// The named feature groups: their members in display order, how larger
// groups are put together, and narrowing a group to a font's feature keys.

#include "parsing/FeatureGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

using namespace glyphora;

namespace glyphora {
void PrintTo(const DisplayFeature& feature, std::ostream* out) { *out << feature.rawValue(); }
} // namespace glyphora

namespace {

using Keys = std::vector<std::vector<std::string>>;

// The subgroups as their feature keys.
Keys keysOf(const FeatureGroup& group)
{
    Keys keys;
    for (const auto& subGroup : group.subGroups) {
        keys.emplace_back();
        for (const DisplayFeature& feature : subGroup)
            keys.back().push_back(feature.rawValue());
    }
    return keys;
}

std::vector<std::string> numbered(const std::string& prefix, int last)
{
    std::vector<std::string> tags;
    for (int n = 1; n <= last; ++n)
        tags.push_back(prefix + (n < 10 ? "0" : "") + std::to_string(n));
    return tags;
}

struct GroupCase {
    const char* what;
    std::function<const FeatureGroup&()> group;
    std::string english;
    Keys members;
};

const std::vector<GroupCase>& groupCases()
{
    static const std::vector<GroupCase> cases = {
        {"ligatures", FeatureGroup::ligatures, "Ligatures",
         {{"rlig", "liga", "dlig", "clig", "hlig"}}},
        {"figures", FeatureGroup::figures, "Figures", {{"lnum", "onum"}, {"pnum", "tnum"}, {"zero"}}},
        {"alternates", FeatureGroup::alternates, "Alternates",
         {{"rclt", "rvrn"}, {"salt", "calt"}, {"swsh", "cswh"}, {"locl", "hist", "ital", "ornm", "rand", "titl"}}},
        {"fractions", FeatureGroup::fractions, "Fractions", {{"frac", "afrc"}}},
        {"capitals", FeatureGroup::capitals, "Capitals",
         {{"pcap", "smcp"}, {"c2pc", "c2sc"}, {"unic", "case"}}},
        {"smallcaps", FeatureGroup::smallcaps, "Small Caps", {{"pcap", "smcp"}, {"c2pc", "c2sc"}}},
        {"ordinals", FeatureGroup::ordinals, "Superiors/Inferiors",
         {{"subs", "sups", "ordn", "sinf"}}},
        {"characterVariants", FeatureGroup::characterVariants, "Character Variants",
         {numbered("cv", 99)}},
        {"stylisticSets", FeatureGroup::stylisticSets, "Stylistic Sets", {numbered("ss", 20)}},
        {"math", FeatureGroup::math, "Math", {{"dtls", "flac", "mgrk", "ssty"}}},
        {"spacing", FeatureGroup::spacing, "Spacing",
         {{"kern", "cpsp"}, {"pwid", "palt", "apkn", "fwid", "hwid", "halt", "chws", "twid", "qwid"}}},
        {"scriptSpecific", FeatureGroup::scriptSpecific, "Script Specific",
         {{"smpl", "trad", "expt", "jp78", "jp83", "jp90", "jp04", "ruby", "tnam", "pkna", "hkna", "vkna", "hojo",
           "nlck", "ljmo", "tjmo", "vjmo", "cpct", "nalt"},
          {"curs", "falt", "init", "isol", "jalt", "mark", "mkmk", "medi", "med2", "fina", "fin2", "fin3", "stch"},
          {"abvf", "abvm", "abvs", "akhn", "blwf", "blwm", "blws", "cjct", "cfar", "dist", "half", "haln", "nukt",
           "rkrf", "rphf", "pref", "pres", "pstf", "psts", "vatu"}}},
        {"misc", FeatureGroup::misc, "Misc",
         {{"ccmp"}, {"ltra", "rtla", "ltrm", "rtlm"}, {"lfbd", "rtbd", "opbd"}}},
        {"vertical", FeatureGroup::vertical, "Vertical",
         {{"valt", "vapk", "vchw", "vhal", "vert", "vkrn", "vpal", "vrtr", "vrt2"}}},
    };
    return cases;
}

TEST(FeatureGroup, MembersAndNamesOfTheFourteenGroups)
{
    for (const GroupCase& c : groupCases()) {
        const FeatureGroup& group = c.group();
        EXPECT_EQ(group.displayName, c.english) << c.what;
        EXPECT_EQ(keysOf(group), c.members) << c.what;
        EXPECT_EQ(&group, &c.group()) << c.what << ": built once";
    }
    // Members are registered or numbered features, not custom tags.
    const DisplayFeature first = FeatureGroup::stylisticSets().subGroups.at(0).at(2);
    EXPECT_EQ(first.kind(), DisplayFeature::Kind::otr);
    EXPECT_EQ(first.rangedFeature(), OTFeature::Ranged::ss(3));
    EXPECT_EQ(FeatureGroup::capitals().subGroups.at(2).at(1).otFeature(), OTFeature(OTFeature::case_));
    EXPECT_EQ(std::vector(FeatureGroup::capitals().subGroups.begin(), FeatureGroup::capitals().subGroups.begin() + 2),
              FeatureGroup::smallcaps().subGroups);
}

TEST(FeatureGroup, NarrowedToAFontsKeys)
{
    struct Case {
        const char* what;
        const FeatureGroup& group;
        std::unordered_set<std::string> keys;
        Keys narrowed;
    };
    const std::vector<Case> cases = {
        {"figures, old-style and slashed zero", FeatureGroup::figures(), {"onum", "zero", "kern"}, {{"onum"}, {"zero"}}},
        {"order of the group, not of the keys", FeatureGroup::figures(), {"tnum", "pnum", "onum", "lnum"},
         {{"lnum", "onum"}, {"pnum", "tnum"}}},
        {"nothing", FeatureGroup::ligatures(), {}, {}},
        {"nothing of this group", FeatureGroup::spacing(), {"liga", "ss01"}, {}},
        {"stylistic set 3", FeatureGroup::stylisticSets(), {"ss03"}, {{"ss03"}}},
        {"no leading zero: no match", FeatureGroup::stylisticSets(), {"ss3"}, {}},
        {"another case: no match", FeatureGroup::ligatures(), {"LIGA", "liga "}, {}},
        {"beyond ss20", FeatureGroup::stylisticSets(), {"ss20", "ss21"}, {{"ss20"}}},
        {"character variants", FeatureGroup::characterVariants(), {"cv99", "cv01", "cv100"}, {{"cv01", "cv99"}}},
        {"misc", FeatureGroup::misc(), {"rtlm", "opbd"}, {{"rtlm"}, {"opbd"}}},
    };
    for (const Case& c : cases) {
        const FeatureGroup narrowed = c.group.groups(c.keys);
        EXPECT_EQ(narrowed.displayName, c.group.displayName) << c.what;
        EXPECT_EQ(keysOf(narrowed), c.narrowed) << c.what;
    }
}

TEST(FeatureGroup, CombinedKeepsTheSubgroupsInOrderAndDropsTheNames)
{
    const FeatureGroup liga{"A", {{DisplayFeature::ot(OTFeature::liga)}}};
    const FeatureGroup empty{"B", {{}}};
    const FeatureGroup two{"C", {{DisplayFeature::otCustom("abcd")}, {DisplayFeature::aat(AATFeature{1, 2})}}};

    EXPECT_EQ(FeatureGroup::combined("None", {}), (FeatureGroup{"None", {}}));
    const FeatureGroup all = FeatureGroup::combined("All", {liga, empty, two});
    EXPECT_EQ(all.displayName, "All");
    EXPECT_EQ(keysOf(all), (Keys{{"liga"}, {}, {"abcd"}, {"1 2"}}));
    // Any kind of feature narrows by its key; an aat key is "type selector".
    EXPECT_EQ(keysOf(all.groups({"1 2", "abcd"})), (Keys{{"abcd"}, {"1 2"}}));
}

} // namespace
