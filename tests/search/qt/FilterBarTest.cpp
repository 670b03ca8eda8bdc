#include "../FilterTestSupport.h"
#include "foundation/Preferences.h"
#include "search/qt/FilterBar.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Switcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace glyphora;
using glyphora::testing::saveShot;
using glyphora::testing::waitUntil;
using Group = FilterState::Group;

namespace {

class FilterBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        filtertest::resetFilterPreferences();
        state.delegate = &delegate;
        bar = std::make_unique<FilterBar>(state);
        bar->storedLanguages = [] { return std::optional(std::vector<std::string>{"de", "fr", "en"}); };
        bar->preferredLanguages = [] { return std::vector<std::string>{"de"}; };
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }
    void TearDown() override
    {
        bar.reset();
        Preferences::resetSharedForTesting();
    }

    std::vector<std::size_t> shown(Group group) const { return bar->group(group).selectedIndices(); }
    void click(Group group, std::size_t option)
    {
        QTest::mouseClick(bar->group(group).buttons()[option], Qt::LeftButton);
    }

    // Runs `inMenu` on the menu that `open` pops up, once it shows; `inMenu`
    // closes it (a choice or Escape).
    static void whileOpen(const std::function<void()>& open, const std::function<void(QMenu&)>& inMenu)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ran = true;
            inMenu(*menu);
            if (menu->isVisible())
                menu->close();
        });
        open();
        EXPECT_TRUE(ran);
    }

    static QAction* actionWithData(QMenu& menu, const QString& data, bool visibleOnly = true)
    {
        for (QAction* action : menu.actions())
            if (action->data().toString() == data && (!visibleOnly || action->isVisible()))
                return action;
        return nullptr;
    }

    filtertest::CountingDelegate delegate;
    FilterState state;
    std::unique_ptr<FilterBar> bar;
};

using Indices = std::vector<std::size_t>;

} // namespace

TEST_F(FilterBarTest, ClicksChangeTheFilterState)
{
    struct Case {
        const char* name;
        Group group;
        std::vector<std::size_t> clicks;
        Indices chosen;
        int calls;
    };
    const Case cases[] = {
        {"one weight", Group::weight, {3}, {3}, 1},
        {"another weight replaces it", Group::weight, {3, 0}, {0}, 2},
        {"the chosen weight again clears it", Group::weight, {3, 3}, {}, 2},
        {"slant oblique", Group::slant, {1}, {1}, 1},
        {"display colour then bitmap", Group::display, {1, 2}, {2}, 2},
        {"two feature groups", Group::features, {0, 3}, {0, 3}, 2},
        {"a feature group on and off", Group::features, {2, 4, 2}, {4}, 3},
    };
    for (const auto& c : cases) {
        bar->clearFilters();
        delegate.calls = 0;
        for (std::size_t option : c.clicks)
            click(c.group, option);
        Indices inState;
        for (std::size_t option = 0; option < FilterState::optionCount(c.group); ++option)
            if (state.isSelected(c.group, option))
                inState.push_back(option);
        EXPECT_EQ(inState, c.chosen) << c.name;
        EXPECT_EQ(shown(c.group), c.chosen) << c.name;
        EXPECT_EQ(delegate.calls, c.calls) << c.name;
    }
    click(Group::width, 2);
    EXPECT_EQ(state.currentFilters().size(), 2u) << "the last feature group and the width";
}

TEST_F(FilterBarTest, ChangesMadeElsewhereShowInTheBar)
{
    state.click(Group::xRatio, 1);
    state.click(Group::features, 1);
    state.toggleSpecificFeature(FontFeature::fraction(FontFeature::Fraction::diagonalFractions));
    bar->showState();
    EXPECT_EQ(shown(Group::xRatio), (Indices{1}));
    EXPECT_EQ(shown(Group::features), (Indices{1, 3}));

    state.click(Group::xRatio, 2);
    state.toggleAdvanced(FeatureFilter("Woff2", true));
    bar->showState();
    bar->updateMissingGlyphsButton();
    EXPECT_EQ(shown(Group::xRatio), (Indices{2}));
    EXPECT_TRUE(bar->advancedButton().isOn());

    const int calls = delegate.calls;
    bar->clearFilters();
    for (Group group : FilterState::allGroups)
        EXPECT_TRUE(shown(group).empty()) << static_cast<int>(group);
    EXPECT_FALSE(bar->advancedButton().isOn());
    EXPECT_TRUE(state.currentFilters().empty());
    EXPECT_EQ(delegate.calls, calls) << "the caller of clearFilters rebuilds the list";
}

TEST_F(FilterBarTest, MixedRowsShowADashAndAltShowsTheAlternates)
{
    auto menu = bar->advancedMenu();
    QAction* plain = actionWithData(*menu, QStringLiteral("OpenType"));
    QAction* inverted = actionWithData(*menu, QStringLiteral("!OpenType"), false);
    ASSERT_TRUE(plain && inverted);
    EXPECT_TRUE(plain->isCheckable());
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_FALSE(inverted->isVisible());
    EXPECT_FALSE(inverted->isCheckable());
    EXPECT_FALSE(inverted->icon().isNull());

    menu->popup(bar->mapToGlobal(QPoint(0, bar->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
    saveShot(*menu, QStringLiteral("filterbar-advanced-menu"));
    QTest::keyPress(menu.get(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(inverted->isVisible());
    EXPECT_FALSE(plain->isVisible());
    EXPECT_TRUE(menu->isVisible()) << "Alt keeps the menu open";
    saveShot(*menu, QStringLiteral("filterbar-advanced-menu-alt"));
    // Every plain entry has swapped, the scopes and reset have not.
    int mixedShown = 0;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator() && !action->icon().isNull())
            ++mixedShown;
    EXPECT_EQ(mixedShown, 8);
    QTest::keyRelease(menu.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(inverted->isVisible());
    EXPECT_TRUE(plain->isVisible());

    inverted->trigger();
    menu->close();
    EXPECT_EQ(state.advancedFilters(), (std::vector<FeatureFilter>{FeatureFilter("OpenType", true)}));
    EXPECT_TRUE(bar->advancedButton().isOn());

    // Once excluded, only the mixed row is left, with or without Alt.
    menu = bar->advancedMenu();
    EXPECT_EQ(actionWithData(*menu, QStringLiteral("OpenType"), false), nullptr);
    QAction* excluded = actionWithData(*menu, QStringLiteral("!OpenType"), false);
    ASSERT_NE(excluded, nullptr);
    FilterBar::showAlternates(*menu, true);
    EXPECT_TRUE(excluded->isVisible());
    FilterBar::showAlternates(*menu, false);
    EXPECT_TRUE(excluded->isVisible());
    EXPECT_FALSE(excluded->icon().isNull());
}

TEST_F(FilterBarTest, MouseDownOnLanguagesOpensItsMenuAtOnce)
{
    bar->getCurrentPreview = [] { return std::optional(DisplayContent::text("Hamburgefonstiv")); };
    EXPECT_FALSE(bar->languagesButton().isOn());
    whileOpen([&] { QTest::mousePress(&bar->languagesButton(), Qt::LeftButton); },
              [&](QMenu& menu) {
                  const auto rows = menus::describe(menu);
                  ASSERT_GE(rows.size(), 7u);
                  EXPECT_EQ(rows[0].secondary, "Hamburgefo\u2026");
                  EXPECT_TRUE(rows[0].enabled);
                  // The chosen-or-preferred German once above, then the library's three.
                  EXPECT_EQ(rows[2].data, "de");
                  EXPECT_TRUE(rows[3].isSeparator());
                  EXPECT_GE(menu.mapToGlobal(QPoint(0, 0)).y(),
                            bar->languagesButton().mapToGlobal(QPoint(0, bar->languagesButton().height())).y());
                  saveShot(menu, QStringLiteral("filterbar-languages-menu"));
                  QAction* french = actionWithData(menu, QStringLiteral("fr"));
                  ASSERT_NE(french, nullptr);
                  french->trigger();
              });
    QTest::mouseRelease(&bar->languagesButton(), Qt::LeftButton);
    EXPECT_EQ(state.languageFilters(), (std::vector<FontLanguage>{FontLanguage("fr")}));
    EXPECT_TRUE(bar->languagesButton().isOn());
    EXPECT_EQ(delegate.calls, 1);

    // French again: no language chosen, but hiding fonts missing glyphs keeps the look active.
    Preferences::shared().set(true, Preferences::hideMissingGlyphs());
    whileOpen([&] { bar->showLanguages(); },
              [&](QMenu& menu) {
                  // The recent French and the preferred German, by title.
                  EXPECT_EQ(menus::describe(menu)[2].data, "fr");
                  EXPECT_EQ(menus::describe(menu)[3].data, "de");
                  actionWithData(menu, QStringLiteral("fr"))->trigger();
              });
    EXPECT_TRUE(state.languageFilters().empty());
    EXPECT_TRUE(bar->languagesButton().isOn());
    Preferences::shared().set(false, Preferences::hideMissingGlyphs());
    bar->updateMissingGlyphsButton();
    EXPECT_FALSE(bar->languagesButton().isOn());
}

TEST_F(FilterBarTest, PreviewItemIsDisabledForTheDynamicSample)
{
    bar->getCurrentPreview = [] { return std::optional(DisplayContent::dynamic(DisplayContent::Size::medium)); };
    auto menu = bar->languagesMenu();
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    bar->getCurrentPreview = {};
    menu = bar->languagesMenu();
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    bar->storedLanguages = [] { return std::optional<std::vector<std::string>>(); };
    menu = bar->languagesMenu();
    EXPECT_EQ(menu->actions().size(), 2) << "an unreadable library: the preview item and a separator";
}

TEST_F(FilterBarTest, RightClickOnLigaturesOpensItsFeaturesWithoutChangingTheGroups)
{
    ColorButton& ligatures = *bar->group(Group::features).buttons()[0];
    whileOpen([&] { QTest::mouseClick(&ligatures, Qt::RightButton); },
              [&](QMenu& menu) {
                  EXPECT_EQ(menu.actions().size(), 3);
                  saveShot(menu, QStringLiteral("filterbar-ligatures-menu"));
                  QTest::keyClick(&menu, Qt::Key_Escape);
              });
    EXPECT_TRUE(shown(Group::features).empty());
    EXPECT_EQ(ligatures.status(), ButtonStatus::normal);
    EXPECT_EQ(delegate.calls, 0);

    whileOpen([&] { bar->showSpecificFeatures(0); },
              [&](QMenu& menu) { actionWithData(menu, QStringLiteral("rareLigatures"))->trigger(); });
    EXPECT_EQ(shown(Group::features), (Indices{0}));
    EXPECT_EQ(state.specificFeatureFilters(),
              (std::vector<FontFeature>{FontFeature::ligature(FontFeature::Ligature::rareLigatures)}));
}

TEST_F(FilterBarTest, ResetFiltersClearsEverythingAtOnce)
{
    click(Group::weight, 1);
    click(Group::features, 2);
    state.toggleLanguage(FontLanguage("de"));
    state.toggleAdvanced(FeatureFilter("Type1", false));
    Preferences::shared().set(true, Preferences::hideMissingGlyphs());
    const int calls = delegate.calls;
    whileOpen([&] { bar->showAdvanced(); },
              [&](QMenu& menu) {
                  QAction* reset = menu.actions().last();
                  EXPECT_EQ(reset->text(), QStringLiteral("Reset Filters"));
                  reset->trigger();
              });
    EXPECT_EQ(delegate.calls, calls + 1);
    for (Group group : FilterState::allGroups)
        EXPECT_TRUE(shown(group).empty());
    EXPECT_TRUE(state.currentFilters().empty());
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::hideMissingGlyphs()));
    EXPECT_FALSE(bar->advancedButton().isOn());
    EXPECT_FALSE(bar->languagesButton().isOn());
}

TEST_F(FilterBarTest, SearchScopeSubmenuTogglesThePreference)
{
    auto menu = bar->advancedMenu();
    QMenu* scopes = menu->actions().at(menu->actions().size() - 2)->menu();
    ASSERT_NE(scopes, nullptr);
    QAction* designer = actionWithData(*scopes, QStringLiteral("designer"));
    ASSERT_NE(designer, nullptr);
    EXPECT_FALSE(designer->isChecked());
    designer->trigger();
    EXPECT_EQ(Preferences::shared().stringArray(Preferences::searchOptions()),
              (Preferences::StringArray{"name", "notes", "designer"}));
    EXPECT_EQ(delegate.calls, 1);
}

TEST_F(FilterBarTest, BarInDayAndNight)
{
    click(Group::weight, 3);
    click(Group::features, 0);
    click(Group::features, 3);
    click(Group::display, 1);
    state.toggleLanguage(FontLanguage("de"));
    bar->updateMissingGlyphsButton();
    for (const auto& [name, theme] : {std::pair{"day", &Theme::day()}, std::pair{"night", &Theme::night()}}) {
        Theme::setCurrent(*theme);
        bar->updateViews();
        EXPECT_EQ(bar->color(), toQColor(theme->PopoverBase)) << name;
        QImage image = bar->grab().toImage();
        EXPECT_EQ(image.pixelColor(2, image.height() / 2).rgb(), toQColor(theme->PopoverBase).rgb()) << name;
        saveShot(*bar, QStringLiteral("filterbar-") + QLatin1String(name));
    }
    Theme::setCurrent(Theme::day());
    bar->updateViews();
}
