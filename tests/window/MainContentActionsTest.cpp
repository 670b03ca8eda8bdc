// The main content's answers to the View and Typography menus: what each
// action changes (preferences, the toolbar's configuration, the theme), how
// it reads its sender, what it logs when the sender carries nothing usable,
// and which items it enables.

#include "FixedAppearanceSource.h"
#include "ImmediateRouteStage.h"
#include "LogFileCapture.h"
#include "ui/theme/ThemeManager.h"
#include "window/MainContentActions.h"
#include "navigation/Router.h"
#include "window/ToolsController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

class ActionsRoute final : public Routable {
public:
    explicit ActionsRoute(std::string name) : name_(std::move(name)) {}
    std::string routeName() const override { return name_; }
    std::string title() const override { return name_; }
    void routeDidChange(const RouteEvent&) override {}

private:
    std::string name_;
};

class MainContentActionsTest : public ::testing::Test {
protected:
    MainContentActionsTest()
    {
        clearKeys();
        router_.setDelegate(&stage_);
        router_.push(std::make_shared<ActionsRoute>("overview"));
        themes_ = ThemeManager::make(Preferences::shared(), std::make_shared<glyphora::testing::FixedAppearanceSource>());
        tools_ = std::make_unique<ToolsController>(Preferences::shared());
        actions_ = std::make_unique<MainContentActions>(
            MainContentActions::Services{&router_, tools_.get(), themes_, nullptr});
    }
    ~MainContentActionsTest() override { clearKeys(); }

    static void clearKeys()
    {
        Preferences& prefs = Preferences::shared();
        for (const Preferences::AnyKey* key : std::vector<const Preferences::AnyKey*>{
                 &Preferences::ordering(), &Preferences::orderingAscending(), &Preferences::displayOptions(),
                 &Preferences::cellActionPrimary(), &Preferences::collapseFamilies(), &Preferences::displayTheme(),
                 &Preferences::displayForeground(), &Preferences::displayBackground()})
            prefs.storage()->remove(key->name);
    }

    void perform(ViewAction action, ItemValue value = {}, ItemState state = ItemState::off)
    {
        ActionSender sender{std::move(value), state, true, false};
        ContentResponderChain chain{actions_.get()};
        ASSERT_TRUE(sendAction(chain, action, sender)) << viewActionName(action);
        lastState_ = sender.state;
    }

    glyphora::testing::ImmediateRouteStage stage_;
    Router router_;
    std::shared_ptr<ThemeManager> themes_;
    std::unique_ptr<ToolsController> tools_;
    std::unique_ptr<MainContentActions> actions_;
    ItemState lastState_ = ItemState::off;
};

TEST(MainContentOrderingTest, NextOrderingTable)
{
    using K = Ordering::Key;
    struct Case {
        Ordering current;
        K chosen;
        Ordering expected;
    };
    const std::vector<Case> cases{
        {{K::name, true}, K::name, {K::name, false}},
        {{K::name, false}, K::name, {K::name, true}},
        {{K::name, true}, K::imported, {K::imported, false}},
        {{K::name, true}, K::lastActivated, {K::lastActivated, false}},
        {{K::imported, false}, K::imported, {K::imported, true}},
        {{K::imported, false}, K::weight, {K::weight, true}},
        {{K::family, false}, K::random, {K::random, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainContentActions::nextOrdering(c.current, c.chosen), c.expected)
            << Ordering::rawValue(c.current.key) << " -> " << Ordering::rawValue(c.chosen);
}

TEST_F(MainContentActionsTest, ChoosingTheSortKeyTwiceReversesAndImportedStartsDescending)
{
    perform(ViewAction::changeOrdering, Ordering::Key::name);
    EXPECT_EQ(Ordering::saved(), (Ordering{Ordering::Key::name, false}));
    perform(ViewAction::changeOrdering, Ordering::Key::name);
    EXPECT_EQ(Ordering::saved(), (Ordering{Ordering::Key::name, true}));
    perform(ViewAction::changeOrdering, Ordering::Key::imported);
    EXPECT_EQ(Ordering::saved(), (Ordering{Ordering::Key::imported, false}));
    // A sender without a key changes nothing.
    perform(ViewAction::changeOrdering, DisplayConfig::Alignment::left);
    EXPECT_EQ(Ordering::saved(), (Ordering{Ordering::Key::imported, false}));
}

TEST_F(MainContentActionsTest, ToggleViewOptionInvertsOnlyTheItemsBits)
{
    tools_->setOptions(DisplayOptions(256 | 512 | 4));
    perform(ViewAction::toggleViewOption, DisplayOptions{DisplayOptions::metrics});
    EXPECT_EQ(tools_->displayConfig().options.rawValue, 256 | 512);
    EXPECT_EQ(Preferences::shared().integer(Preferences::displayOptions()), 256 | 512);
    perform(ViewAction::toggleViewOption, DisplayOptions{DisplayOptions::underline, DisplayOptions::autoSize});
    EXPECT_EQ(tools_->displayConfig().options.rawValue, 512 | 2);
    EXPECT_EQ(Preferences::shared().integer(Preferences::displayOptions()), 512 | 2);
}

TEST_F(MainContentActionsTest, ChangeThemeSwitchesToTheCounterpart)
{
    using S = DisplayTheme::Style;
    for (auto [from, to] : std::vector<std::pair<S, S>>{
             {S::day, S::night}, {S::night, S::day}, {S::systemLight, S::systemDark}, {S::systemDark, S::systemLight}})
        EXPECT_EQ(MainContentActions::counterpart(from), to);

    themes_->set(ThemeManager::ThemeSetting::persistent(S::systemDark));
    perform(ViewAction::changeTheme);
    EXPECT_EQ(themes_->themeName(), ThemeManager::ThemeSetting::persistent(S::systemLight));
    perform(ViewAction::changeTheme);
    EXPECT_EQ(themes_->theme().style, S::systemDark);
}

TEST_F(MainContentActionsTest, ResetColorsRemovesBothStoredColours)
{
    themes_->store(SRGBColor{1, 0, 0, 1}, Preferences::displayForeground());
    themes_->store(SRGBColor{0, 0, 1, 1}, Preferences::displayBackground());
    themes_->apply();
    ASSERT_TRUE(themes_->theme().foreground);
    perform(ViewAction::resetPreviewColors);
    EXPECT_FALSE(Preferences::shared().optionalData(Preferences::displayForeground()));
    EXPECT_FALSE(Preferences::shared().optionalData(Preferences::displayBackground()));
    EXPECT_FALSE(themes_->theme().foreground);
}

TEST_F(MainContentActionsTest, GoBackNeedsTwoRoutesAndEscapeNeverPopsTheRoot)
{
    ContentResponderChain chain{actions_.get()};
    EXPECT_FALSE(isActionEnabled(chain, ViewAction::goBack));
    perform(ViewAction::cancelOperation);
    EXPECT_EQ(router_.stack().size(), 1u);

    router_.push(std::make_shared<ActionsRoute>("detail"));
    EXPECT_TRUE(isActionEnabled(chain, ViewAction::goBack));
    perform(ViewAction::goBack);
    ASSERT_EQ(router_.stack().size(), 1u);
    EXPECT_EQ(router_.top()->routeName(), "overview");
}

TEST_F(MainContentActionsTest, ValidationOfSearchAndPrintFollowsTheirHooks)
{
    ContentResponderChain chain{actions_.get()};
    EXPECT_FALSE(isActionEnabled(chain, ViewAction::focusSearch));
    EXPECT_FALSE(isActionEnabled(chain, ViewAction::print));
    bool printable = true;
    actions_->searchAcceptsFocus = [] { return true; };
    actions_->canPrint = [&printable] { return printable; };
    EXPECT_TRUE(isActionEnabled(chain, ViewAction::focusSearch));
    EXPECT_TRUE(isActionEnabled(chain, ViewAction::print));
    printable = false;
    EXPECT_FALSE(isActionEnabled(chain, ViewAction::print));
    EXPECT_TRUE(isActionEnabled(chain, ViewAction::changeTheme));
    // The overview's own actions go to the overview, not to the main content.
    EXPECT_EQ(actionTarget(chain, ViewAction::toggleOverview), nullptr);
}

TEST_F(MainContentActionsTest, PreferenceTogglesFlipTheSenderAndStore)
{
    perform(ViewAction::togglePreference, PreferenceKeyRef{&Preferences::collapseFamilies()}, ItemState::on);
    EXPECT_EQ(lastState_, ItemState::off);
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::collapseFamilies()));
    perform(ViewAction::togglePreference, PreferenceKeyRef{&Preferences::collapseFamilies()}, ItemState::off);
    EXPECT_EQ(lastState_, ItemState::on);
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::collapseFamilies()));
    // Not a Boolean key: nothing happens.
    perform(ViewAction::togglePreference, PreferenceKeyRef{&Preferences::cellActionPrimary()}, ItemState::off);
    EXPECT_EQ(lastState_, ItemState::off);

    perform(ViewAction::toggleSelectionMode, PreferenceKeyRef{&Preferences::cellActionPrimary()}, ItemState::on);
    EXPECT_EQ(Preferences::shared().integer(Preferences::cellActionPrimary()), 1);
    perform(ViewAction::toggleSelectionMode, PreferenceKeyRef{&Preferences::cellActionPrimary()}, ItemState::off);
    EXPECT_EQ(Preferences::shared().integer(Preferences::cellActionPrimary()), 0);
}

TEST_F(MainContentActionsTest, FeatureAndLanguageItemsToggleByTheirState)
{
    const DisplayFeature smcp = DisplayFeature::ot(OTFeature::smcp);
    perform(ViewAction::toggleTypographicFeature, smcp, ItemState::off);
    EXPECT_EQ(tools_->displayConfig().features.enabledFeatures.count(smcp), 1u);
    perform(ViewAction::toggleTypographicFeature, smcp, ItemState::on);
    EXPECT_EQ(tools_->displayConfig().features.enabledFeatures.count(smcp), 0u);

    DataReaderTypes::LangSysTag german;
    german.langSysTag = "DEU ";
    german.name = "German";
    german.iso = "de";
    perform(ViewAction::toggleTypographicLanguage, german, ItemState::off);
    EXPECT_EQ(tools_->displayConfig().features.language, german);
    perform(ViewAction::toggleTypographicLanguage, german, ItemState::on);
    EXPECT_FALSE(tools_->displayConfig().features.language);

    perform(ViewAction::toggleTypographicFeature, smcp, ItemState::off);
    perform(ViewAction::resetTypographicFeatures);
    EXPECT_EQ(tools_->displayConfig().features, DisplayFeatures::standard());
}

TEST_F(MainContentActionsTest, SendersWithoutTheirValueLogAndChangeNothing)
{
    glyphora::testing::LogCapture log;
    const DisplayConfig before = tools_->displayConfig();
    perform(ViewAction::changeAlignment, Ordering::Key::name);
    perform(ViewAction::toggleTypographicFeature);
    perform(ViewAction::toggleTypographicLanguage, DisplayOptions{DisplayOptions::metrics});
    EXPECT_EQ(tools_->displayConfig().alignment, before.alignment);
    EXPECT_EQ(tools_->displayConfig().features, before.features);
    EXPECT_EQ(log.linesStartingWith("Could not extract alignment").size(), 1u);
    EXPECT_EQ(log.linesStartingWith("Could not extract typographic feature from menu item").size(), 1u);
    EXPECT_EQ(log.linesStartingWith("Could not extract typographic language from menu item").size(), 1u);

    perform(ViewAction::changeAlignment, DisplayConfig::Alignment::right);
    EXPECT_EQ(tools_->displayConfig().alignment, DisplayConfig::Alignment::right);
}

TEST(OverviewViewActionsTest, LayoutAndGroupingWhileTheOverviewIsOnScreen)
{
    Preferences& prefs = Preferences::shared();
    bool onScreen = true;
    OverviewViewActions actions([&onScreen] { return onScreen; });
    ContentResponderChain chain{&actions};
    ActionSender list{Overview::Display::list, ItemState::off, true, false};
    ASSERT_TRUE(sendAction(chain, ViewAction::toggleOverview, list));
    EXPECT_EQ(Overview::display(prefs), Overview::Display::list);
    ActionSender column{Overview::Display::column, ItemState::off, true, false};
    ASSERT_TRUE(sendAction(chain, ViewAction::toggleOverview, column));
    EXPECT_EQ(Overview::display(prefs), Overview::Display::column);

    prefs.set(true, Preferences::collapseFamilies());
    ActionSender group{PreferenceKeyRef{&Preferences::collapseFamilies()}, ItemState::on, true, false};
    ASSERT_TRUE(sendAction(chain, ViewAction::toggleGridPreference, group));
    EXPECT_FALSE(prefs.boolValue(Preferences::collapseFamilies()));
    EXPECT_EQ(group.state, ItemState::off);

    onScreen = false;
    EXPECT_FALSE(isActionEnabled(chain, ViewAction::toggleOverview));
    for (const Preferences::AnyKey* key : std::vector<const Preferences::AnyKey*>{
             &Preferences::overviewTable(), &Preferences::showList(), &Preferences::collapseFamilies()})
        prefs.storage()->remove(key->name);
}

} // namespace
