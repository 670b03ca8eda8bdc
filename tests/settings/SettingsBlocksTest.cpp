#include "settings/LibrarySettingsModel.h"
#include "settings/SettingsBinding.h"
#include "settings/SettingsOption.h"

#include "base/defaults/UserDefaults.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using Settings::Option;
using Settings::OptionGroups;

namespace {

const OptionGroups<int> groups{
    {{"One", 1, "first"}, {"Two", 2, std::nullopt}},
    {{"Again one", 1, "second"}, {"Three", 3, ""}},
};

std::unique_ptr<Preferences> freshPreferences()
{
    const auto folder = glyphora::testing::makeTempDir("prefs");
    return std::make_unique<Preferences>(std::make_shared<UserDefaults>(folder / "preferences.json"));
}

} // namespace

TEST(SettingsOptionTest, TheFirstMatchingOptionInGroupOrderGivesTheInfo)
{
    struct Case {
        int value;
        const char* title; // of the selected option; null for none
        std::optional<std::string> info;
    };
    const Case cases[] = {
        {1, "One", "first"},   // the first of two options with that value
        {2, "Two", std::nullopt},
        {3, "Three", ""},      // an empty info is an info
        {4, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        const Option<int>* selected = Settings::selectedOption(groups, c.value);
        if (c.title) {
            ASSERT_NE(selected, nullptr) << c.value;
            EXPECT_EQ(selected->title, c.title);
        } else {
            EXPECT_EQ(selected, nullptr) << c.value;
        }
        EXPECT_EQ(Settings::selectedInfo(groups, c.value), c.info) << c.value;
    }
    EXPECT_EQ(Settings::selectedOption(OptionGroups<int>{}, 1), nullptr);
}

TEST(SettingsOptionTest, OptionsAreEqualOnlyWhenEveryFieldIs)
{
    EXPECT_EQ((Option<int>{"A", 1, std::nullopt}), (Option<int>{"A", 1, std::nullopt}));
    EXPECT_NE((Option<int>{"A", 1, std::nullopt}), (Option<int>{"A", 1, ""}));
    EXPECT_NE((Option<int>{"A", 1, "x"}), (Option<int>{"A", 2, "x"}));
    EXPECT_NE((Option<int>{"A", 1, "x"}), (Option<int>{"B", 1, "x"}));
}

TEST(SettingsBindingTest, AWriteAnnouncesThenStoresThenNotifiesAlsoForAnEqualValue)
{
    auto prefs = freshPreferences();
    Settings::Model model;
    std::vector<std::string> events;
    const auto& key = Preferences::cellActionPrimary();
    auto announced = model.subscribe([&] { events.push_back("announce " + std::to_string(prefs->integer(key))); });
    auto notified = prefs->notifier(key).subscribe(
        [&](const Void&) { events.push_back("notify " + std::to_string(prefs->integer(key))); });

    auto binding = Settings::preferenceBinding(*prefs, key, model);
    EXPECT_EQ(binding.get(), 0); // the default
    binding.set(2);
    binding.set(2);
    EXPECT_EQ(events, (std::vector<std::string>{"announce 0", "notify 2", "announce 2", "notify 2"}));
    EXPECT_EQ(binding.get(), 2);
    EXPECT_TRUE(prefs->storage()->persistentDomain().count(key.name));
}

TEST(SettingsBindingTest, AnInvertedBindingShowsAndStoresTheOpposite)
{
    auto prefs = freshPreferences();
    Settings::Model model;
    const auto& key = Preferences::importDuplicates(); // default true
    auto binding = Settings::invertedPreferenceBinding(*prefs, key, model);
    EXPECT_FALSE(binding.get());
    binding.set(true);
    EXPECT_FALSE(prefs->boolValue(key));
    binding.set(false);
    EXPECT_TRUE(prefs->boolValue(key));
    EXPECT_FALSE(binding.get());
}

TEST(LibrarySettingsModelTest, TheFirstSetLocaleVariableDecidesWhetherStyleNamesMayBeEnglish)
{
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        bool nonEnglish;
    };
    const Case cases[] = {
        {{{"LANGUAGE", "de"}}, true},
        {{{"LANGUAGE", "en_GB"}}, false},
        {{{"LANGUAGE", "en_GB:de"}, {"LANG", "de_DE.UTF-8"}}, false},
        {{{"LANGUAGE", "de:en"}}, true},
        {{{"LANGUAGE", ""}, {"LC_ALL", "en_US.UTF-8"}}, false},
        {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, true},
        {{{"LANG", "en"}}, false},
        {{{"LANG", "pt_BR@latin"}}, true},
        {{{"LANG", "C.UTF-8"}}, true},
        {{}, true},
    };
    for (const auto& c : cases) {
        const bool answer = LibrarySettingsModel::prefersNonEnglishLanguage(
            [&](const char* name) -> std::optional<std::string> {
                const auto found = c.env.find(name);
                return found == c.env.end() ? std::nullopt : std::optional<std::string>(found->second);
            });
        std::string described;
        for (const auto& [name, value] : c.env)
            described += name + "=" + value + " ";
        EXPECT_EQ(answer, c.nonEnglish) << described;
    }
}

TEST(LibrarySettingsModelTest, SourcesRunTheirActionsAndStyleNamesStoreTheInverse)
{
    auto prefs = freshPreferences();
    Settings::Model settings;
    int announcements = 0;
    auto subscription = settings.subscribe([&] { ++announcements; });
    bool remote = false;
    std::vector<std::string> calls;
    LibrarySources sources;
    // The actions finish later, as a confirmation or an import does.
    std::vector<LibrarySources::Done> pending;
    sources.toggleFontBook = [&](LibrarySources::Done done) {
        calls.push_back("fontBook");
        pending.push_back(std::move(done));
    };
    sources.hasRemoteLocation = [&] { return remote; };
    sources.addRemoteLocation = [&](LibrarySources::Done done) {
        calls.push_back("add");
        pending.push_back(std::move(done));
    };
    sources.removeRemoteLocation = [&](LibrarySources::Done done) {
        calls.push_back("remove");
        pending.push_back(std::move(done));
    };
    auto model = std::make_unique<LibrarySettingsModel>(*prefs, settings, sources);

    EXPECT_FALSE(model->useEnglishStyleNames());
    model->setUseEnglishStyleNames(true);
    EXPECT_FALSE(prefs->boolValue(Preferences::localizeFontStyleNames()));
    EXPECT_TRUE(model->useEnglishStyleNames());

    EXPECT_TRUE(model->includeFontBook());
    model->toggleFontBook();
    EXPECT_FALSE(model->includeGoogleFonts());
    model->toggleGoogleFonts();
    remote = true;
    EXPECT_TRUE(model->includeGoogleFonts());
    model->toggleGoogleFonts();
    EXPECT_EQ(calls, (std::vector<std::string>{"fontBook", "add", "remove"}));
    EXPECT_EQ(announcements, 4);
    // Each finished action has the pane read the sources again.
    pending[0]();
    pending[1]();
    EXPECT_EQ(announcements, 6);
    // An action that finishes after the pane went announces nothing.
    model.reset();
    pending[2]();
    EXPECT_EQ(announcements, 6);

    // Without the actions nothing can be switched.
    LibrarySettingsModel bare(*prefs, settings, {});
    EXPECT_FALSE(bare.includeGoogleFonts());
    EXPECT_FALSE(bare.canToggleGoogleFonts());
    EXPECT_NO_THROW(bare.toggleGoogleFonts());
    EXPECT_NO_THROW(bare.toggleFontBook());
}
