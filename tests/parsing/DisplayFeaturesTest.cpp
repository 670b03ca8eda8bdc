// The feature state of a preview: what switching a feature on or off leaves
// switched on, the settings handed to the shaper and when two states differ.

#include "parsing/DisplayFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace glyphora;

namespace {

using Setting = DisplayFeatures::FeatureSetting;
using FeatureSet = DisplayFeatures::FeatureSet;

DisplayFeature ot(OTFeature feature) { return DisplayFeature::ot(feature); }
DisplayFeature cv(std::int64_t number) { return DisplayFeature::otr(OTFeature::Ranged::cv(number)); }
DisplayFeature ss(std::int64_t number) { return DisplayFeature::otr(OTFeature::Ranged::ss(number)); }
DisplayFeature aat(std::int64_t type, std::int64_t selector) { return DisplayFeature::aat({type, selector}); }

// The raw values of a set, sorted, for readable comparisons.
std::set<std::string> texts(const FeatureSet& features)
{
    std::set<std::string> result;
    for (const DisplayFeature& feature : features)
        result.insert(feature.rawValue());
    return result;
}

DisplayFeatures enabledFrom(std::initializer_list<DisplayFeature> enabled, std::initializer_list<DisplayFeature> defaults = {})
{
    DisplayFeatures features;
    features.defaultFeatures = FeatureSet(defaults);
    features.enabledFeatures = FeatureSet(enabled);
    return features;
}

TEST(DisplayFeatures, SharedConstants)
{
    std::vector<std::string> defaultOn;
    for (const DisplayFeature& feature : DisplayFeatures::defaultOnFeatures())
        defaultOn.push_back(feature.rawValue());
    EXPECT_EQ(defaultOn, (std::vector<std::string> {"calt", "clig", "kern", "liga", "locl"}));

    const std::set<std::string> required = texts(DisplayFeatures::requiredFeatures());
    EXPECT_EQ(required,
        (std::set<std::string> {"abvf", "abvm", "abvs", "akhn", "blwf", "blwm", "blws", "ccmp", "cjct", "curs", "dist",
            "falt", "fin2", "fin3", "fina", "half", "haln", "init", "isol", "ljmo", "ltra", "ltrm", "mark", "med2", "medi",
            "mkmk", "nukt", "pref", "pres", "pstf", "psts", "rclt", "rkrf", "rlig", "rphf", "rtla", "rtlm", "rvrn", "tjmo",
            "vatu", "vjmo"}));

    const DisplayFeatures& standard = DisplayFeatures::standard();
    EXPECT_EQ(texts(standard.defaultFeatures), (std::set<std::string> {"calt", "clig", "kern", "liga", "locl"}));
    EXPECT_EQ(standard.enabledFeatures, standard.defaultFeatures);
    EXPECT_FALSE(standard.language.has_value());
    std::vector<Setting> settings = standard.featureSettings();
    std::sort(settings.begin(), settings.end(), [](const Setting& a, const Setting& b) {
        return std::get<std::string>(a.feature) < std::get<std::string>(b.feature);
    });
    EXPECT_EQ(settings, (std::vector<Setting> {{"calt", 1}, {"clig", 1}, {"kern", 1}, {"liga", 1}, {"locl", 1}}));
}

TEST(DisplayFeatures, EnablingSwitchesOffWhatItExcludes)
{
    struct Case {
        const char* what;
        DisplayFeatures start;
        DisplayFeature enabled;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"figure spacing", enabledFrom({ot(OTFeature::pnum), ot(OTFeature::liga)}), ot(OTFeature::tnum), {"liga", "tnum"}},
        {"kern and the widths",
            enabledFrom({ot(OTFeature::fwid), ot(OTFeature::hwid), ot(OTFeature::twid), ot(OTFeature::qwid),
                ot(OTFeature::halt), ot(OTFeature::pwid), ot(OTFeature::palt), ot(OTFeature::chws),
                ot(OTFeature::apkn), ot(OTFeature::vkrn)}),
            ot(OTFeature::kern), {"kern", "vkrn"}},
        // A feature of the same letters given as a custom tag is the same member.
        {"custom spelling of a group member", enabledFrom({DisplayFeature::otCustom("onum")}), ot(OTFeature::lnum), {"lnum"}},
        {"outside every group", enabledFrom({ot(OTFeature::smcp)}), ot(OTFeature::liga), {"liga", "smcp"}},
        {"character variants", enabledFrom({cv(1), cv(99), ss(2)}), cv(3), {"cv03", "ss02"}},
        {"stylistic sets combine", enabledFrom({ss(1), cv(4)}), ss(2), {"cv04", "ss01", "ss02"}},
        {"custom tags combine", enabledFrom({DisplayFeature::otCustom("abcd")}), DisplayFeature::otCustom("wxyz"),
            {"abcd", "wxyz"}},
        {"exclusive AAT type", enabledFrom({aat(11, 1), aat(1, 2)}), aat(11, 2), {"1 2", "11 2"}},
        {"non-exclusive AAT type", enabledFrom({aat(1, 3)}), aat(1, 2), {"1 2", "1 3"}},
        {"unknown AAT type", enabledFrom({aat(999, 1)}), aat(999, 2), {"999 1", "999 2"}},
    };
    for (const Case& c : cases) {
        DisplayFeatures features = c.start;
        features.enable(c.enabled);
        EXPECT_EQ(texts(features.enabledFeatures), c.expected) << c.what;
    }
}

TEST(DisplayFeatures, DisablingKeepsOneSelectorOfAnExclusiveType)
{
    struct Case {
        const char* what;
        DisplayFeatures start;
        DisplayFeature disabled;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"an OpenType feature alone", enabledFrom({ot(OTFeature::liga), ot(OTFeature::kern)}), ot(OTFeature::liga), {"kern"}},
        {"a numbered feature", enabledFrom({ss(2), cv(2)}), ss(2), {"cv02"}},
        {"the OpenType counterpart goes too", enabledFrom({aat(1, 2), ot(OTFeature::liga), ot(OTFeature::kern)}),
            aat(1, 2), {"kern"}},
        {"a stylistic set counterpart", enabledFrom({aat(35, 4), ss(2), ss(3)}), aat(35, 4), {"ss03"}},
        {"the default selector comes back", enabledFrom({aat(11, 2)}, {aat(11, 1)}), aat(11, 2), {"11 1"}},
        {"selector 0 without a default", enabledFrom({aat(11, 2)}, {aat(1, 2)}), aat(11, 2), {"11 0"}},
        {"selector 0 for the default itself", enabledFrom({aat(11, 1)}, {aat(11, 1)}), aat(11, 1), {"11 0"}},
        {"nothing comes back for a non-exclusive type", enabledFrom({aat(1, 4)}, {aat(1, 2)}), aat(1, 4), {}},
    };
    for (const Case& c : cases) {
        DisplayFeatures features = c.start;
        features.disable(c.disabled);
        EXPECT_EQ(texts(features.enabledFeatures), c.expected) << c.what;
    }
}

TEST(DisplayFeatures, EnableContentsOfStartsFromTheDefaults)
{
    DisplayFeatures features = DisplayFeatures::standard();
    features.enable(ss(1));
    features.disable(ot(OTFeature::liga));
    features.enableContentsOf({});
    EXPECT_EQ(features, DisplayFeatures::standard());

    // The defaults first, then the given features, each excluding as enable does.
    features.enableContentsOf({ot(OTFeature::halt), cv(2)});
    EXPECT_EQ(texts(features.enabledFeatures), (std::set<std::string> {"calt", "clig", "cv02", "halt", "liga", "locl"}));
}

TEST(DisplayFeatures, SettingsSwitchOnTheEnabledAndOffTheUnusedDefaults)
{
    struct Case {
        const char* what;
        DisplayFeatures features;
        std::vector<Setting> expected; // enabled first, then defaults; one of each here
    };
    const std::vector<Case> cases = {
        {"an OpenType default", enabledFrom({aat(11, 1)}, {ot(OTFeature::liga)}), {{11, 1}, {"liga", 0}}},
        {"a numbered feature", enabledFrom({ss(3)}, {cv(7)}), {{"ss03", 1}, {"cv07", 0}}},
        {"a custom tag", enabledFrom({DisplayFeature::otCustom("abcd")}, {DisplayFeature::otCustom("wxyz")}),
            {{"abcd", 1}, {"wxyz", 0}}},
        {"an AAT on selector", enabledFrom({ot(OTFeature::kern)}, {aat(1, 2)}), {{"kern", 1}, {1, 3}}},
        {"an AAT off selector", enabledFrom({ot(OTFeature::kern)}, {aat(1, 5)}), {{"kern", 1}, {1, 4}}},
        {"an exclusive AAT default", enabledFrom({ot(OTFeature::kern)}, {aat(11, 1)}), {{"kern", 1}}},
        {"an enabled default", enabledFrom({ot(OTFeature::liga)}, {ot(OTFeature::liga)}), {{"liga", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.features.featureSettings(), c.expected) << c.what;

    DisplayFeatures mixed = enabledFrom({ot(OTFeature::smcp), ss(1), aat(3, 3)},
        {ot(OTFeature::liga), ot(OTFeature::calt), ot(OTFeature::smcp)});
    const std::vector<Setting> settings = mixed.featureSettings();
    ASSERT_EQ(settings.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(settings[i].value, 0) << i;
    for (std::size_t i = 3; i < 5; ++i)
        EXPECT_EQ(settings[i].value, 0) << i;
}

TEST(DisplayFeatures, EqualityCoversAllThreeFields)
{
    const DataReaderTypes::LangSysTag german {Identifier<Common::OpenType::Lang>("DEU "), "German",
        Identifier<Common::ISO::BCP47>("de")};
    DataReaderTypes::LangSysTag swiss = german;
    swiss.iso = Identifier<Common::ISO::BCP47>("de-CH");

    DisplayFeatures a = DisplayFeatures::standard();
    DisplayFeatures b = DisplayFeatures::standard();
    a.language = german;
    b.language = german;
    EXPECT_EQ(a, b);
    b.language = swiss;
    EXPECT_NE(a, b);
    b.language.reset();
    EXPECT_NE(a, b);

    DisplayFeatures c = DisplayFeatures::standard();
    c.enable(DisplayFeature::otCustom("liga")); // the same member as ot liga
    EXPECT_EQ(c, DisplayFeatures::standard());
    c.defaultFeatures.insert(ss(1));
    EXPECT_NE(c, DisplayFeatures::standard());
}

TEST(DisplayFeatures, DescriptionListsTheEnabledFeaturesSorted)
{
    const DisplayFeatures features
        = enabledFrom({ot(OTFeature::smcp), aat(1, 2), ss(4), DisplayFeature::otCustom("abcd"), aat(999, 3)});
    EXPECT_EQ(features.description(),
        "AATFeature(type: 999, selector: 3)\nLigatures.CommonLigaturesOn\nabcd\nsmcp\nss04");
    EXPECT_EQ(DisplayFeatures().description(), "");
}

} // namespace
