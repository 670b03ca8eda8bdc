#include "ui/panels/ColorManager.h"

#include "ManualTimedQueue.h"
#include "FixedAppearanceSource.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "foundation/Logger.h"
#include "base/defaults/UserDefaults.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemeManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::ManualTimedQueue;

namespace {

// The panel as the user works it.
class FakeColorPanel : public ColorPanel {
public:
    bool isVisible() const override { return visible; }
    bool anotherPanelIsKey() const override { return otherPanelKey; }
    std::string keyWindowDescription() const override { return otherPanelKey ? "Other panel" : ""; }
    SRGBColor color() const override { return current; }
    void setColor(const SRGBColor& color) override
    {
        current = color;
        shown.push_back(color);
    }
    void show(bool makeKeyAndCentre) override
    {
        visible = true;
        shows.push_back(makeKeyAndCentre);
    }
    void close() override
    {
        visible = false;
        ++closes;
    }

    // The user picks a colour in the panel.
    void pick(const SRGBColor& color, ColorManager& manager)
    {
        current = color;
        manager.didChangeColor();
    }

    bool visible = true;
    bool otherPanelKey = false;
    SRGBColor current;
    std::vector<SRGBColor> shown;
    std::vector<bool> shows;
    int closes = 0;
};

SRGBColor colorTestGrey(double level)
{
    return {level, level, level, 1};
}

class ColorManagerTest : public ::testing::Test {
protected:
    ColorManagerTest()
        : prefs(glyphora::testing::scratchDefaults("colors"))
    {
        unsetenv("GLYPHORA_APPEARANCE");
        Theme::resetBuiltInsForTesting();
        themes = ThemeManager::make(prefs, std::make_shared<glyphora::testing::FixedAppearanceSource>());
        themes->subscribe([this](const DisplayTheme&) { ++applies; });
        manager = ColorManager::make(panel, queue);
        manager->configureColorPanel(themes);
    }
    ~ColorManagerTest() override
    {
        Logger::resetForTesting();
        Theme::resetBuiltInsForTesting();
    }

    std::optional<SRGBColor> stored(const Preferences::Key<std::optional<Preferences::Data>>& key) const
    {
        const auto data = prefs.optionalData(key);
        return data ? ThemeManager::decodeColor(*data) : std::nullopt;
    }

    Preferences prefs;
    std::shared_ptr<ManualTimedQueue> queue = std::make_shared<ManualTimedQueue>();
    FakeColorPanel panel;
    std::shared_ptr<ThemeManager> themes;
    std::shared_ptr<ColorManager> manager;
    int applies = 0;
};

TEST_F(ColorManagerTest, ThePanelShowsTheTargetedColourOrTheThemesOwn)
{
    ASSERT_FALSE(panel.shown.empty());
    EXPECT_EQ(panel.shown.back(), Theme::current().PreviewTypography);
    manager->model().setTargetingForeground(false);
    EXPECT_EQ(panel.shown.back(), Theme::current().PreviewBackground);

    manager->model().setBackground(colorTestGrey(0.2));
    manager->model().setTargetingForeground(false); // also an unchanged target resyncs
    EXPECT_EQ(panel.shown.back(), colorTestGrey(0.2));
    queue->advance(TimedQueue::Interval(1));
    EXPECT_EQ(applies, 0); // switching swatches stores nothing
    EXPECT_FALSE(prefs.optionalData(Preferences::displayBackground()));
}

TEST_F(ColorManagerTest, DraggingStoresAtMostTenTimesASecondAndTheLastColourAlways)
{
    // Picks every 20 ms for half a second.
    for (int i = 0; i <= 25; ++i) {
        panel.pick(colorTestGrey(i / 25.0), *manager);
        EXPECT_EQ(manager->model().foreground(), colorTestGrey(i / 25.0)); // the model follows at once
        queue->advance(TimedQueue::Interval(0.02));
    }
    const int duringDrag = applies;
    EXPECT_GE(duringDrag, 5);
    EXPECT_LE(duringDrag, 6);
    queue->advance(TimedQueue::Interval(0.5));
    EXPECT_LE(applies, duringDrag + 1);
    EXPECT_EQ(stored(Preferences::displayForeground()), colorTestGrey(1));
    EXPECT_EQ(themes->theme().foreground, colorTestGrey(1));
    EXPECT_FALSE(prefs.optionalData(Preferences::displayBackground()));
}

TEST_F(ColorManagerTest, ChangesAreRefusedWhileThePanelServesNobody)
{
    struct Case {
        const char* name;
        bool visible;
        bool otherPanelKey;
    };
    for (const Case& c : {Case{"hidden", false, false}, Case{"another panel key", true, true}}) {
        SCOPED_TRACE(c.name);
        panel.visible = c.visible;
        panel.otherPanelKey = c.otherPanelKey;
        const auto before = manager->model().foreground();
        panel.pick(colorTestGrey(0.7), *manager);
        EXPECT_EQ(manager->model().foreground(), before);
        EXPECT_EQ(panel.current, colorTestGrey(0.7)); // set back later, not inside the change
        queue->advance(TimedQueue::Interval(1));
        EXPECT_EQ(panel.current, Theme::current().PreviewTypography);
        EXPECT_EQ(applies, 0);
    }
}

TEST_F(ColorManagerTest, ResetRemovesBothColours)
{
    manager->model().setTargetingForeground(false);
    panel.pick(colorTestGrey(0.1), *manager);
    manager->model().setTargetingForeground(true);
    panel.pick(colorTestGrey(0.9), *manager);
    queue->advance(TimedQueue::Interval(1));
    ASSERT_TRUE(stored(Preferences::displayForeground()));
    ASSERT_TRUE(stored(Preferences::displayBackground()));

    manager->model().onReset();
    EXPECT_FALSE(prefs.optionalData(Preferences::displayForeground()));
    EXPECT_FALSE(prefs.optionalData(Preferences::displayBackground()));
    EXPECT_FALSE(manager->model().foreground());
    EXPECT_FALSE(manager->model().background());
    EXPECT_EQ(panel.shown.back(), Theme::current().PreviewTypography);
}

TEST_F(ColorManagerTest, TheMenuItemTogglesUnlessAltIsHeld)
{
    panel.visible = false;
    manager->showColorPanel(true, false);
    EXPECT_TRUE(panel.visible);
    manager->showColorPanel(true, false);
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(panel.closes, 1);
    manager->showColorPanel(true, false);
    manager->showColorPanel(true, true); // open, Alt: to the front, focused, centred
    manager->showColorPanel(false, false); // a button never closes it
    EXPECT_EQ(panel.closes, 1);
    EXPECT_EQ(panel.shows, (std::vector<bool>{false, false, true, false}));
}

} // namespace
