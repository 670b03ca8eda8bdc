#include "FakeSettingsPortal.h"
#include "qt/EventWaits.h"
#include "ui/timing/qt/PortalMotionSetting.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(PortalMotionSetting, ReadsTheDesktopsAnimationSwitchAndFollowsIt)
{
    struct Case {
        const char* name;
        bool hasReadOne;
        std::optional<bool> animations;
    };
    const Case cases[] = {
        {"animating desktop", true, true},
        {"still desktop", true, false},
        {"older portal, still desktop", false, false},
        {"portal without the setting", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateBusWithPortal bus(0, c.hasReadOne, c.animations);
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon or the fake portal did not start";
        PortalMotionSetting setting(bus.client());
        // Nothing known before the portal answers: animations run.
        EXPECT_EQ(setting.animationsEnabled(), std::nullopt);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return setting.hasAnswered(); }));
        EXPECT_EQ(setting.animationsEnabled(), c.animations);
        if (!c.animations)
            continue;
        bus.changeAnimations(!*c.animations);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return setting.animationsEnabled() == !*c.animations; }));
    }
}

TEST(PortalMotionSetting, WithoutABusTheDesktopSaysNothing)
{
    PortalMotionSetting setting(QDBusConnection(QStringLiteral("glyphora-motion-no-bus")));
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return setting.hasAnswered(); }));
    EXPECT_EQ(setting.animationsEnabled(), std::nullopt);
}
