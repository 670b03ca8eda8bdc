#include "ui/timing/ReducedMotion.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct FixedDesktopMotion : DesktopMotionSetting {
    explicit FixedDesktopMotion(std::optional<bool> value) : animates(value) {}
    std::optional<bool> animationsEnabled() const override { return animates; }
    std::optional<bool> animates;
};

TEST(ReducedMotion, PreferenceOverridesTheDesktop)
{
    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        std::optional<bool> desktopAnimates;
        bool reduced;
    };
    const Case cases[] = {
        {"nothing said: animate", std::nullopt, std::nullopt, false},
        {"desktop animates", std::nullopt, true, false},
        {"desktop does not animate", std::nullopt, false, true},
        {"preference on over an animating desktop", DefaultsValue(true), true, true},
        {"preference off over a still desktop", DefaultsValue(false), false, false},
        {"a stored text reads as a boolean", DefaultsValue("yes"), true, true},
        {"a value with no boolean reading leaves it to the desktop", DefaultsValue(DefaultsValue::Array{}), false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto defaults = glyphora::testing::scratchDefaults("motion");
        Preferences prefs(defaults);
        if (c.stored)
            defaults->set(ReducedMotion::preferenceName, *c.stored);
        const ReducedMotion motion(prefs, std::make_shared<FixedDesktopMotion>(c.desktopAnimates));
        EXPECT_EQ(motion.isOn(), c.reduced);
        EXPECT_EQ(motion.duration(0.4), c.reduced ? 0 : 0.4);
    }
}

TEST(ReducedMotion, SharedUsesTheInstalledDesktopSetting)
{
    EXPECT_FALSE(ReducedMotion::shared().isOn());
    ReducedMotion::installDesktopSetting(std::make_shared<FixedDesktopMotion>(false));
    EXPECT_TRUE(ReducedMotion::shared().isOn());
    ReducedMotion::installDesktopSetting(nullptr);
    EXPECT_FALSE(ReducedMotion::shared().isOn());
}

} // namespace
