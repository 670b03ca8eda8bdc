#include "parsing/DisplayFeature.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace glyphora;

TEST(DisplayFeature, ParsesTextForms)
{
    using K = DisplayFeature::Kind;
    struct Case {
        const char* text;
        std::optional<K> kind;
        const char* rawValue = "";
    };
    const Case cases[] = {
        {"liga", K::ot, "liga"},
        {"case", K::ot, "case"},
        {"cv5", K::otr, "cv05"},
        {"cv05", K::otr, "cv05"},
        {"cv005", K::otr, "cv05"},
        {"ss20", K::otr, "ss20"},
        {"cv00", K::otCustom, "cv00"},
        {"ss21", K::otCustom, "ss21"},
        {"KERN", K::otCustom, "KERN"},
        {"abc ", K::otCustom, "abc "},
        {"x   ", K::otCustom, "x   "},
        {"\xC3\xB1" "abc", K::otCustom, "\xC3\xB1" "abc"},
        {"cv100", std::nullopt},
        {"a bc", std::nullopt},
        {"    ", std::nullopt},
        {"abc", std::nullopt},
        {"abcde", std::nullopt},
        {"1 2", K::aat, "1 2"},
        {"1  2", K::aat, "1 2"},
        {"12 3", K::aat, "12 3"},
        {"-1 +2", K::aat, "-1 2"},
        {"1 2 3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        auto feature = DisplayFeature::fromRawValue(c.text);
        if (!c.kind) {
            EXPECT_FALSE(feature.has_value()) << '"' << c.text << "\" gave " << feature->rawValue();
            continue;
        }
        ASSERT_TRUE(feature.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(feature->kind(), *c.kind) << '"' << c.text << '"';
        EXPECT_EQ(feature->rawValue(), c.rawValue) << '"' << c.text << '"';
    }
}

TEST(DisplayFeature, PayloadOfEachKind)
{
    auto ot = DisplayFeature::ot(OTFeature::smcp);
    EXPECT_EQ(ot.rawValue(), "smcp");
    EXPECT_EQ(ot.otFeature(), OTFeature(OTFeature::smcp));
    EXPECT_FALSE(ot.customTag().has_value());

    auto otr = DisplayFeature::otr(OTFeature::Ranged::ss(12));
    EXPECT_EQ(otr.rawValue(), "ss12");
    EXPECT_EQ(otr.rangedFeature(), OTFeature::Ranged::ss(12));
    EXPECT_FALSE(otr.otFeature().has_value());

    auto custom = DisplayFeature::otCustom("abcd");
    EXPECT_EQ(custom.customTag(), "abcd");
    EXPECT_FALSE(custom.aatFeature().has_value());

    auto aat = DisplayFeature::aat({1, 2});
    EXPECT_EQ(aat.rawValue(), "1 2");
    EXPECT_EQ(aat.aatFeature(), (AATFeature{1, 2}));
    EXPECT_FALSE(aat.rangedFeature().has_value());
}

TEST(DisplayFeature, IdentityIsTheTextForm)
{
    auto registered = DisplayFeature::ot(OTFeature::liga);
    auto custom = DisplayFeature::otCustom("liga");
    EXPECT_EQ(registered, custom);
    EXPECT_EQ(std::hash<DisplayFeature>{}(registered), std::hash<DisplayFeature>{}(custom));

    std::unordered_set<DisplayFeature> set{registered};
    EXPECT_TRUE(set.count(custom));
    EXPECT_EQ(DisplayFeature::fromRawValue("cv5"), DisplayFeature::fromRawValue("cv05"));
    EXPECT_NE(DisplayFeature::otr(OTFeature::Ranged::ss(1)), DisplayFeature::otr(OTFeature::Ranged::cv(1)));
}
