#include "ui/theme/ThemeManager.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "foundation/Logger.h"
#include "base/dispatch/MainQueue.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace glyphora;
using Setting = ThemeManager::ThemeSetting;
using Style = DisplayTheme::Style;

namespace {

// The desktop as a test sets it.
class FakeAppearanceSource : public AppearanceSource {
public:
    DesktopAppearance desktopAppearance() const override { return desktop; }
    std::optional<Appearance> applicationAppearance() const override { return application; }
    void setApplicationAppearance(std::optional<Appearance> appearance) override
    {
        application = appearance;
        ++applicationAppearanceSets;
    }
    SimpleNotifier<Void>::SubscriptionPtr observeDesktop(std::function<void()> onChange) override
    {
        return notifier.subscribe([onChange](const Void&) { onChange(); });
    }
    void switchDesktop(bool dark)
    {
        desktop.dark = dark;
        notifier.notify();
    }

    DesktopAppearance desktop;
    std::optional<Appearance> application;
    int applicationAppearanceSets = 0;
    SimpleNotifier<Void> notifier;
};

class ThemeManagerTest : public ::testing::Test {
protected:
    ThemeManagerTest()
        : defaults(glyphora::testing::scratchDefaults("theme")),
          prefs(defaults), source(std::make_shared<FakeAppearanceSource>())
    {
        unsetenv("GLYPHORA_APPEARANCE");
        Theme::resetBuiltInsForTesting();
        Logger::resetForTesting();
        auto hook = [this](const LogItems& items, std::string_view, std::string_view, std::int64_t) {
            std::string line;
            for (const auto& item : items)
                line += (line.empty() ? "" : "|") + item.description();
            logLines.push_back(line);
        };
        Logger::setDefault(hook, hook, hook, nullptr, hook);
    }
    ~ThemeManagerTest() override
    {
        Logger::resetForTesting();
        Theme::resetBuiltInsForTesting();
        unsetenv("GLYPHORA_APPEARANCE");
    }

    std::shared_ptr<ThemeManager> makeManager()
    {
        auto manager = ThemeManager::make(prefs, source);
        manager->subscribe([this](const DisplayTheme& theme) { delivered.push_back(theme); });
        return manager;
    }

    std::shared_ptr<UserDefaults> defaults;
    Preferences prefs;
    std::shared_ptr<FakeAppearanceSource> source;
    std::vector<DisplayTheme> delivered;
    std::vector<std::string> logLines;
};

TEST_F(ThemeManagerTest, FreshPreferencesFollowTheDesktop)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark desktop" : "light desktop");
        source->desktop.dark = dark;
        auto manager = makeManager();
        EXPECT_TRUE(manager->themeName().isSystem());
        EXPECT_EQ(source->application, std::nullopt);
        EXPECT_EQ(manager->theme().style, dark ? Style::night : Style::day);
        EXPECT_EQ(Theme::current(), dark ? Theme::night() : Theme::day());
        EXPECT_EQ(Theme::currentContent(), Theme::current());
    }
}

TEST_F(ThemeManagerTest, StoredNamesAndUnknownOnes)
{
    struct Case {
        const char* stored;
        Setting expected;
    };
    const Case cases[] = {
        {"day", Setting::persistent(Style::day)},
        {"systemDark", Setting::persistent(Style::systemDark)},
        {"system", Setting::system()},
        {"Night", Setting::system()}, // names are case-sensitive
        {"", Setting::system()},
    };
    auto manager = makeManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.set(std::string(c.stored), Preferences::displayTheme());
        EXPECT_EQ(manager->themeName(), c.expected);
        // The unknown name stays stored until the user chooses again.
        EXPECT_EQ(prefs.string(Preferences::displayTheme()), c.stored);
    }
}

TEST_F(ThemeManagerTest, SettingTheStoredSettingAgainDoesNothing)
{
    auto manager = makeManager();
    manager->set(Setting::persistent(Style::night));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.back().style, Style::night);
    EXPECT_EQ(source->application, Appearance::dark);
    EXPECT_EQ(Theme::current(), Theme::night());
    EXPECT_EQ(logLines, std::vector<std::string>{"Set theme|night"});

    int writes = 0;
    auto watch = prefs.notifier(Preferences::displayTheme()).subscribe([&writes](const Void&) { ++writes; });
    const int appearanceSets = source->applicationAppearanceSets;
    manager->set(Setting::persistent(Style::night));
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(source->applicationAppearanceSets, appearanceSets);

    manager->set(Setting::system());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(source->application, std::nullopt);
    EXPECT_EQ(prefs.string(Preferences::displayTheme()), "system");
}

TEST_F(ThemeManagerTest, PreviewColoursRoundTripAndTintTheInterface)
{
    auto manager = makeManager();
    const SRGBColor foreground{0.1, 0.2, 0.30000000000000004, 1};
    const SRGBColor background{0.9, 0.85, 0.7, 0.5};
    manager->store(foreground, Preferences::displayForeground());
    manager->store(background, Preferences::displayBackground());
    EXPECT_EQ(manager->theme().foreground, foreground); // exactly: doubles survive the store
    EXPECT_EQ(manager->theme().background, background);
    EXPECT_TRUE(delivered.empty()); // storing does not apply

    manager->apply();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.back().background, background);
    EXPECT_EQ(Theme::current(), Theme::day().derived(background));
    EXPECT_EQ(Theme::currentContent(), Theme::day().content(foreground, background));

    // Tinting off: the content theme still follows the colours, the interface does not.
    prefs.set(false, Preferences::displayInterfaceTinting());
    manager->apply();
    EXPECT_EQ(Theme::current(), Theme::day());
    EXPECT_EQ(Theme::currentContent(), Theme::day().content(foreground, background));

    manager->store(std::nullopt, Preferences::displayBackground());
    EXPECT_FALSE(prefs.optionalData(Preferences::displayBackground()));
    EXPECT_EQ(manager->theme().background, std::nullopt);
    EXPECT_EQ(manager->theme().foreground, foreground);
}

TEST_F(ThemeManagerTest, StoredColoursThatDoNotDecodeReadAsNone)
{
    auto manager = makeManager();
    const char* stored[] = {
        "[0.1, 0.2, 0.3]",          // three numbers
        "[0.1, 0.2, 0.3, 1, 0]",    // five
        "[0.1, \"0.2\", 0.3, 1]",   // a text among them
        "[0.1, 0.2, 0.3, 1e999]",   // not finite
        "{\"r\": 0.1}",             // not an array
        "[0.1, 0.2,",               // cut short
        "bplist00\xd4\x01\x02",      // an archive of another program
    };
    for (const char* text : stored) {
        SCOPED_TRACE(text);
        const std::string bytes(text);
        const Preferences::Data data(bytes.begin(), bytes.end());
        prefs.set(std::optional<Preferences::Data>(data), Preferences::displayForeground());
        EXPECT_EQ(manager->theme().foreground, std::nullopt);
        EXPECT_EQ(prefs.optionalData(Preferences::displayForeground()), data); // left as it is
    }
    manager->apply();
    EXPECT_EQ(Theme::currentContent(), Theme::day());
}

TEST_F(ThemeManagerTest, OneDesktopChangeOneApply)
{
    auto manager = makeManager();
    source->switchDesktop(true);
    EXPECT_TRUE(delivered.empty()); // scheduled on the main queue, not run inline
    drainMainQueue();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered.back().style, Style::night);
    EXPECT_EQ(Theme::current(), Theme::night());

    // Under a persistent setting the change still applies once, and changes nothing.
    manager->set(Setting::persistent(Style::day));
    const auto before = delivered.size();
    source->switchDesktop(false);
    source->switchDesktop(true);
    drainMainQueue();
    EXPECT_EQ(delivered.size(), before + 2);
    EXPECT_EQ(delivered.back().style, Style::day);

    // A change that arrives while the manager goes away applies nothing.
    source->switchDesktop(false);
    manager.reset();
    drainMainQueue();
    EXPECT_EQ(delivered.size(), before + 2);
}

TEST_F(ThemeManagerTest, EnvironmentStandsInForTheDesktop)
{
    source->desktop.dark = false;
    setenv("GLYPHORA_APPEARANCE", "dark", 1);
    auto manager = makeManager();
    EXPECT_EQ(manager->theme().style, Style::night);
    setenv("GLYPHORA_APPEARANCE", "light", 1);
    source->desktop.dark = true;
    EXPECT_EQ(manager->theme().style, Style::day);
    setenv("GLYPHORA_APPEARANCE", "sepia", 1); // not a value it knows: the desktop decides
    EXPECT_EQ(manager->theme().style, Style::night);
}

TEST_F(ThemeManagerTest, SettingsListAndDescription)
{
    std::vector<std::string> names;
    std::vector<std::string> titles;
    for (const auto& setting : Setting::allCases()) {
        names.push_back(setting.name());
        titles.push_back(setting.title());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"system", "day", "night", "systemLight", "systemDark"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"System", "Light", "Dark", "High Contrast Light", "High Contrast Dark"}));

    source->desktop = {false, "default"};
    auto manager = makeManager();
    EXPECT_EQ(manager->appearanceDescription(),
              "Theme: system -> day (foreground none, background none), App: nil -> light, System: light (default)");
    manager->set(Setting::persistent(Style::systemDark));
    EXPECT_EQ(manager->appearanceDescription(),
              "Theme: systemDark -> systemDark (foreground none, background none), App: dark -> dark, "
              "System: light (default)");
}

} // namespace
