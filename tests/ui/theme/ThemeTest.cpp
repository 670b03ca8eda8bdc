#include "ui/theme/Theme.h"

#include "foundation/Preferences.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace glyphora;
using Color = Theme::Color;
using Style = DisplayTheme::Style;

namespace {

constexpr double themeTolerance = 1e-5;

void expectThemeColor(const SRGBColor& actual, const SRGBColor& expected, double tolerance = themeTolerance)
{
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

SRGBColor rgb255(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0, 1};
}

SRGBColor grey255(int w, double alpha = 1)
{
    return {w / 255.0, w / 255.0, w / 255.0, alpha};
}

// The plain mix of encoded components, written out independently of the code.
SRGBColor mixed(const SRGBColor& a, double t, const SRGBColor& b)
{
    return {(1 - t) * a.red + t * b.red, (1 - t) * a.green + t * b.green, (1 - t) * a.blue + t * b.blue,
            (1 - t) * a.alpha + t * b.alpha};
}

// Desktop colours no default uses, so that a role taken from the wrong one shows.
SystemColors fixedDesktopColors(bool dark)
{
    if (dark)
        return {grey255(250), grey255(10), grey255(240, 0.9), grey255(160), grey255(30), rgb255(10, 90, 250)};
    return {grey255(5), grey255(251), grey255(20, 0.85), grey255(110), grey255(245), rgb255(0, 100, 230)};
}

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SystemColors::resetForTesting();
        Theme::resetBuiltInsForTesting();
    }
    void TearDown() override
    {
        SystemColors::resetForTesting();
        Theme::resetBuiltInsForTesting();
    }
};

TEST_F(ThemeTest, RecipesResolveToSRGB)
{
    const SystemColors colors = fixedDesktopColors(false);
    expectThemeColor(Color::rgb(0, 180, 236).resolve(colors), {0, 0.70588, 0.92549, 1});
    expectThemeColor(Color::white(0, 0.75).resolve(colors), {0, 0, 0, 0.75});
    expectThemeColor(Color::sys(SystemColor::secondaryLabel).resolve(colors), grey255(110));

    const Color whiteRecipe = Color::white(255);
    const Color cyan = Color::rgb(0, 180, 236);
    // Plain mixing of encoded components, not of linear light.
    expectThemeColor(Color::blend(whiteRecipe, 0.15, cyan).resolve(colors), {0.85, 0.95588, 0.98882, 1});
    EXPECT_EQ(Color::blend(whiteRecipe, 1, cyan).resolve(colors), rgb255(0, 180, 236));
    EXPECT_EQ(Color::blend(whiteRecipe, 0, cyan).resolve(colors), grey255(255));
    EXPECT_EQ(Color::blend(whiteRecipe, -0.5, cyan).resolve(colors), grey255(255));
}

TEST_F(ThemeTest, ContrastMovesLightnessAndIsOpaque)
{
    const SystemColors colors = fixedDesktopColors(false);
    const SRGBColor translucent{0.8, 0.3, 0.2, 0.4};
    struct Case {
        const char* name;
        double contrast;
        double expectedLightness; // < 0: the source's own lightness
    };
    const double sourceLightness = colorcontrast::lightness(translucent);
    const GoldenRatioShade shade = SRGBColor::goldenRatioShade(sourceLightness, 0.5 * 141.4213562 - 40);
    const Case cases[] = {
        {"contrast 0 keeps the lightness", 0, sourceLightness},
        // L about 50 is below 63: a positive contrast goes lighter.
        {"positive goes to the far side", 0.5, shade.lighter},
        // A negative contrast pushes a dark colour darker.
        {"negative goes further to its own end", -0.5, shade.darker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SRGBColor result = Color::contrast(Color::sys(translucent), c.contrast, 1).resolve(colors);
        EXPECT_EQ(result.alpha, 1);
        EXPECT_NEAR(colorcontrast::lightness(result), c.expectedLightness, 0.05);
    }
}

TEST_F(ThemeTest, ColorFitOnlyChangesWhatIsNotLegible)
{
    const SystemColors colors = fixedDesktopColors(false);
    const Color grey = Color::rgb(128, 128, 128);
    // Lc of a colour on itself is -40, below the 30 a grey needs: the grey
    // (L 53.59, below 63) goes to the lighter side at contrast 30.
    const SRGBColor fitted = Color::colorFit(grey, grey).resolve(colors);
    EXPECT_NEAR(colorcontrast::lightness(fitted), 79.14, 0.01);
    EXPECT_EQ(fitted.alpha, 1);

    // Black on white is legible: untouched, alpha included.
    const SRGBColor translucentBlack{0, 0, 0, 0.5};
    EXPECT_EQ(Color::colorFit(Color::sys(translucentBlack), Color::white(255)).resolve(colors), translucentBlack);
}

TEST_F(ThemeTest, ContrastRatioFollowsRelativeLuminance)
{
    // Values worked out by hand from the WCAG definition.
    EXPECT_NEAR(colorcontrast::contrastRatio(grey255(0), grey255(255)), 21, 1e-9);
    EXPECT_NEAR(colorcontrast::contrastRatio(grey255(255), grey255(0)), 21, 1e-9);
    EXPECT_NEAR(colorcontrast::contrastRatio(grey255(238), grey255(255)), 1.160, 0.001);
    EXPECT_NEAR(colorcontrast::contrastRatio(rgb255(0, 180, 236), grey255(255)), 2.403, 0.001);
    EXPECT_NEAR(colorcontrast::relativeLuminance(rgb255(255, 0, 0)), 0.2126, 1e-9);
}

TEST_F(ThemeTest, AtContrastMovesLightnessByTheLeastThatReachesTheRatio)
{
    const SystemColors colors = fixedDesktopColors(false);
    const Color cyan = Color::rgb(0, 180, 236);
    struct Case {
        const char* name;
        Color color;
        SRGBColor against;
        double ratio;
        bool darker; // the result is darker than the colour
    };
    const Case cases[] = {
        {"cyan on white goes darker", cyan, grey255(255), 4.5, true},
        {"cyan on black has enough already", cyan, grey255(0), 4.5, false},
        {"white on a mid blue goes darker, as white cannot reach it", Color::white(255), rgb255(40, 140, 230), 4.5,
         true},
        {"black on a dark grey goes lighter, as black cannot reach it", Color::white(0), grey255(60), 4.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SRGBColor source = c.color.resolve(colors);
        const SRGBColor result = Color::atContrast(c.color, Color::sys(c.against), c.ratio).resolve(colors);
        EXPECT_EQ(result.alpha, 1);
        const double ratio = colorcontrast::contrastRatio(result, c.against);
        EXPECT_GE(ratio, c.ratio);
        if (colorcontrast::contrastRatio(source, c.against) >= c.ratio) {
            expectThemeColor(result, source);
            continue;
        }
        // No further than needed, and in the hue of the colour.
        EXPECT_LT(ratio, c.ratio + 0.01);
        const double before = colorcontrast::lightness(source);
        const double after = colorcontrast::lightness(result);
        EXPECT_EQ(after < before, c.darker) << before << " -> " << after;
    }
    const SRGBColor darkCyan = Color::atContrast(cyan, Color::white(255), 4.5).resolve(colors);
    EXPECT_LT(darkCyan.red, darkCyan.green);
    EXPECT_LT(darkCyan.green, darkCyan.blue);
}

// Selected rows, cells and tags must stand out from what they are drawn on
// in every theme, and what is written on a selected row must read on it.
TEST_F(ThemeTest, SelectionStandsOutInEveryTheme)
{
    struct Case {
        std::string name;
        Theme theme;
    };
    std::vector<Case> themes;
    auto addBuiltIns = [&](const std::string& desktop) {
        Theme::resetBuiltInsForTesting();
        for (const auto& [name, style] : {std::pair{"day", Style::day}, std::pair{"night", Style::night},
                                          std::pair{"systemLight", Style::systemLight},
                                          std::pair{"systemDark", Style::systemDark}})
            themes.push_back({desktop + name, Theme::builtIn(style)});
    };
    addBuiltIns("");
    themes.push_back({"print", Theme::print()});
    // Desktop colours whose accent is near the text background: the
    // high-contrast themes take their accent and background from them.
    SystemColors::install(Appearance::light, {grey255(5), grey255(251), grey255(20, 0.85), grey255(110),
                                              grey255(245), rgb255(140, 200, 255)});
    SystemColors::install(Appearance::dark, {grey255(250), rgb255(0, 40, 110), grey255(240, 0.9), grey255(160),
                                             grey255(30), rgb255(10, 60, 160)});
    addBuiltIns("pale accents, ");
    SystemColors::install(Appearance::light, fixedDesktopColors(false));
    SystemColors::install(Appearance::dark, fixedDesktopColors(true));
    addBuiltIns("fixed desktop, ");
    // Tinted interfaces and the preview colours the user chose.
    themes.push_back({"day tinted blue", Theme::day().derived(rgb255(20, 40, 200))});
    themes.push_back({"night tinted white", Theme::night().derived(grey255(255))});
    themes.push_back({"day on a black preview", Theme::day().content(std::nullopt, grey255(0))});
    themes.push_back({"night on a cyan preview", Theme::night().content(std::nullopt, rgb255(0, 180, 236))});
    themes.push_back({"day on a mid grey preview", Theme::day().content(std::nullopt, grey255(119))});

    for (const auto& [name, theme] : themes) {
        SCOPED_TRACE(name);
        const double required = theme.isHighContrast ? 4.5 : 3.0;
        // The list and the sidebar on the base, a grid cell's border between
        // the cell and the grid.
        for (const auto& [against, background] :
             {std::pair{"Base", theme.Base}, std::pair{"GridBackground", theme.GridBackground},
              std::pair{"PreviewBackground", theme.PreviewBackground}})
            EXPECT_GE(colorcontrast::contrastRatio(theme.Selection, background), required) << against;
        EXPECT_GE(colorcontrast::contrastRatio(theme.SelectionLabel, theme.Selection), 4.5);
        EXPECT_EQ(theme.Selection.alpha, 1);
    }
}

TEST_F(ThemeTest, ContrastValueIsSignedByTheSideOfTheBase)
{
    const SRGBColor white = grey255(255);
    const SRGBColor black = grey255(0);
    const SRGBColor cyan = rgb255(0, 180, 236);
    EXPECT_EQ(Color::contrastValue(cyan, cyan), 0);
    EXPECT_GT(Color::contrastValue(black, white), 0.99); // the far side, the whole range
    EXPECT_GT(Color::contrastValue(grey255(200), grey255(29)), 0);
    EXPECT_LT(Color::contrastValue(grey255(10), grey255(29)), 0); // darker than a dark base
    // A fully transparent colour is the base itself.
    EXPECT_EQ(Color::contrastValue({0, 0, 0, 0}, white), 0);

    // A contrast recipe of the base with that value lands on the colour's lightness.
    const SRGBColor grey = grey255(90);
    const SRGBColor back =
        Color::contrast(Color::sys(white), Color::contrastValue(grey, white), 1).resolve(fixedDesktopColors(false));
    EXPECT_NEAR(colorcontrast::lightness(back), colorcontrast::lightness(grey), 0.01);
}

TEST_F(ThemeTest, BuiltInRoles)
{
    struct Case {
        const char* role;
        SRGBColor (*read)(const Theme&);
        SRGBColor expected;
    };
#define ROLE(name) #name, [](const Theme& t) { return t.name; }
    const Case day[] = {
        {ROLE(Base), grey255(255)},
        {ROLE(Primary), rgb255(0, 180, 236)},
        {ROLE(Title), rgb255(36, 44, 48)},
        {ROLE(PrimaryDim), mixed(grey255(255), 0.15, rgb255(0, 180, 236))},
        {ROLE(LabelAction), mixed(grey255(255), 0.7, rgb255(118, 121, 123))},
        {ROLE(SidebarLabel), grey255(0, 0.75)},
        {ROLE(SidebarActiveBase), grey255(0, 0.06)},
        {ROLE(SidebarSecondaryLabel), grey255(0, 0.5)},
        {ROLE(PreviewMissing), mixed(grey255(255), 0.45, rgb255(118, 121, 123))},
        {ROLE(SinkHighlight), rgb255(250, 249, 251)},
    };
    const Case night[] = {
        {ROLE(Base), grey255(29)},
        {ROLE(Primary), rgb255(0, 182, 238)},
        {ROLE(Secondary), rgb255(235, 68, 13)},
        {ROLE(PrimaryPressed), rgb255(0, 137, 169)},
        {ROLE(HighlightDim), mixed(grey255(29), 0.1, grey255(235))},
        {ROLE(SidebarActive), grey255(255, 0.92)},
        {ROLE(SidebarActiveBase), grey255(255, 0.09)},
        {ROLE(rowSeparator), mixed(grey255(29), 0.7, grey255(0))},
        {ROLE(PopoverBase), grey255(17)},
    };
    const Case print[] = {
        {ROLE(Base), grey255(255)},
        {ROLE(Primary), SystemColors::defaults(Appearance::light).systemBlue},
        {ROLE(SecondaryDim), rgb255(235, 68, 13)},
        {ROLE(Label), grey255(130)},
        {ROLE(LabelAction), grey255(170)},
        {ROLE(Interface), grey255(215)},
    };
#undef ROLE
    struct Table {
        const char* name;
        const Theme& theme;
        const Case* begin;
        const Case* end;
        bool dark;
        double overlay;
    };
    const Table tables[] = {
        {"day", Theme::day(), std::begin(day), std::end(day), false, 0.04},
        {"night", Theme::night(), std::begin(night), std::end(night), true, 0.4},
        {"print", Theme::print(), std::begin(print), std::end(print), false, 0.04},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.name);
        for (const Case* c = table.begin; c != table.end; ++c) {
            SCOPED_TRACE(c->role);
            expectThemeColor(c->read(table.theme), c->expected);
        }
        EXPECT_EQ(table.theme.isDark, table.dark);
        EXPECT_EQ(table.theme.Appearance, table.dark ? Appearance::dark : Appearance::light);
        EXPECT_EQ(table.theme.overlayOpacity, table.overlay);
        EXPECT_FALSE(table.theme.isHighContrast);
    }
    EXPECT_TRUE(Theme::day().SidebarLabelVibrant);
    EXPECT_FALSE(Theme::print().SidebarLabelVibrant);
}

TEST_F(ThemeTest, HighContrastTakesTheDesktopColoursOfItsAppearance)
{
    const SystemColors light = fixedDesktopColors(false);
    const SystemColors dark = fixedDesktopColors(true);
    SystemColors::install(Appearance::light, light);
    SystemColors::install(Appearance::dark, dark);

    const Theme& systemLight = Theme::systemLight();
    expectThemeColor(systemLight.Base, light.textBackground);
    expectThemeColor(systemLight.Primary, light.systemBlue);
    expectThemeColor(systemLight.PrimaryPressed, mixed(light.textBackground, 0.7, light.systemBlue));
    expectThemeColor(systemLight.Title, light.text);
    expectThemeColor(systemLight.Action, light.label);
    expectThemeColor(systemLight.SinkHighlight, light.controlBackground);
    expectThemeColor(systemLight.rowSeparator, mixed(light.textBackground, 0.1, light.text));
    expectThemeColor(systemLight.SidebarActiveBase, grey255(0, 0.07));
    EXPECT_TRUE(systemLight.isHighContrast);
    EXPECT_FALSE(systemLight.isDark);
    EXPECT_FALSE(systemLight.SidebarLabelVibrant);

    const Theme& systemDark = Theme::systemDark();
    expectThemeColor(systemDark.Base, dark.textBackground);
    expectThemeColor(systemDark.Primary, rgb255(0, 151, 255));
    expectThemeColor(systemDark.PrimaryDim, mixed(dark.textBackground, 0.15, rgb255(0, 151, 255)));
    expectThemeColor(systemDark.ActionDisabled, dark.secondaryLabel);
    expectThemeColor(systemDark.rowSeparator, mixed(dark.textBackground, 0.7, grey255(0)));
    expectThemeColor(systemDark.GridBackground, grey255(20));
    EXPECT_TRUE(systemDark.isDark);
    EXPECT_EQ(systemDark.overlayOpacity, 0.4);

    // Built once: a later palette does not change them.
    SystemColors::install(Appearance::light, SystemColors::defaults(Appearance::light));
    expectThemeColor(Theme::systemLight().Base, light.textBackground);
}

// Hints and secondary labels of the high-contrast themes are read at 7:1 at
// least, on the window and in a text field, whatever grey the desktop gives
// its secondary text: the stand-ins (black or white at half strength, about
// 4:1), a desktop's own palette, and one that already draws them darker.
TEST_F(ThemeTest, HighContrastHintsReachSevenToOne)
{
    struct Case {
        const char* desktop;
        bool dark;
        SystemColors colors;
    };
    SystemColors lightGrey = fixedDesktopColors(false);
    lightGrey.secondaryLabel = grey255(150);
    SystemColors darkGrey = fixedDesktopColors(true);
    darkGrey.secondaryLabel = grey255(100);
    SystemColors alreadyDark = fixedDesktopColors(false);
    alreadyDark.secondaryLabel = grey255(40);
    const std::vector<Case> cases{
        {"stand-ins, light", false, SystemColors::defaults(Appearance::light)},
        {"stand-ins, dark", true, SystemColors::defaults(Appearance::dark)},
        {"light grey hints", false, lightGrey},
        {"dark grey hints", true, darkGrey},
        {"hints already dark", false, alreadyDark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        const Theme theme = Theme::highContrast(c.dark, c.colors);
        for (const auto& [name, hint] :
             {std::pair{"TextFieldPlaceholder", theme.TextFieldPlaceholder}, std::pair{"LabelAction", theme.LabelAction}}) {
            SCOPED_TRACE(name);
            EXPECT_GE(colorcontrast::contrastRatio(hint, theme.Base), 7.0);
            EXPECT_GE(colorcontrast::contrastRatio(hint, theme.TextFieldBackground), 7.0);
            // Still a hint: on the background's far side, not turned around.
            EXPECT_EQ(colorcontrast::lightness(hint) > colorcontrast::lightness(theme.Base), c.dark);
        }
        if (!c.dark)
            EXPECT_LT(colorcontrast::lightness(theme.TextFieldPlaceholder),
                      colorcontrast::lightness(Theme::day().TextFieldPlaceholder));
    }
    // A grey that reads well already stays as the desktop draws it.
    expectThemeColor(Theme::highContrast(false, alreadyDark).TextFieldPlaceholder, grey255(40));
}

TEST_F(ThemeTest, DerivedThemeKeepsItsBrightness)
{
    const Theme tinted = Theme::night().derived(grey255(255));
    EXPECT_TRUE(tinted.isDark);
    EXPECT_EQ(tinted.Appearance, Appearance::dark);
    EXPECT_EQ(tinted.overlayOpacity, 0.4);
    // 85 percent of white(29) and 15 percent of white.
    expectThemeColor(tinted.Base, grey255(63), 0.002);
    expectThemeColor(tinted.Primary, Theme::night().Primary);
    expectThemeColor(tinted.GridBackground, mixed(grey255(29), 0.38, grey255(255)));
    // Text stays light on the (still dark) base.
    EXPECT_GT(colorcontrast::lightness(tinted.Title), colorcontrast::lightness(tinted.Base) + 40);

    const Color::ContrastMatcher matcher(Theme::night(), Color::white(255));
    EXPECT_NEAR(matcher.contrastAdjustment(), 0.19, 0.01);
}

TEST_F(ThemeTest, ContentTheme)
{
    const Theme& day = Theme::day();
    EXPECT_EQ(day.content(std::nullopt, std::nullopt), day);

    // Only a foreground: the base stays, every carried role keeps its lightness.
    const SRGBColor red = rgb255(200, 0, 0);
    const Theme withForeground = day.content(red, std::nullopt);
    expectThemeColor(withForeground.Base, day.Base);
    expectThemeColor(withForeground.PreviewTypography, red);
    EXPECT_NEAR(colorcontrast::lightness(withForeground.Label), colorcontrast::lightness(day.Label), 0.05);

    // A fully transparent background covers nothing of the base.
    const Theme clear = day.content(std::nullopt, SRGBColor{0, 0, 0, 0});
    expectThemeColor(clear.Base, day.Base);

    // A dark background under a light theme: text is carried to stay legible.
    const Theme onBlack = day.content(std::nullopt, grey255(0));
    expectThemeColor(onBlack.Base, grey255(0));
    expectThemeColor(onBlack.SinkHighlight, day.Base);
    EXPECT_GT(colorcontrast::lightness(onBlack.Title), 70);
    EXPECT_FALSE(onBlack.isDark);
}

TEST_F(ThemeTest, ForStyleTintsOnlyWhenAskedAndGivenABackground)
{
    const SRGBColor blue = rgb255(20, 40, 200);
    EXPECT_EQ(Theme::forStyle(Style::night, blue, false), Theme::night());
    EXPECT_EQ(Theme::forStyle(Style::systemLight, std::nullopt, true), Theme::systemLight());
    EXPECT_EQ(Theme::forStyle(Style::day, blue, true), Theme::day().derived(blue));
    EXPECT_NE(Theme::forStyle(Style::day, blue, true), Theme::day());

    // Without the switch given, the shared preference decides (on by default).
    auto& prefs = Preferences::shared();
    EXPECT_EQ(Theme::forStyle(Style::day, blue), Theme::day().derived(blue));
    prefs.set(false, Preferences::displayInterfaceTinting());
    EXPECT_EQ(Theme::forStyle(Style::day, blue), Theme::day());
    prefs.set(true, Preferences::displayInterfaceTinting());
}

TEST_F(ThemeTest, DebugDescription)
{
    const std::string text = Theme::day().debugDescription();
    EXPECT_EQ(text.rfind("Theme\nBase             Lc -40, 0 - sRGB 1 1 1 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nSidebarSecondary Lc "), std::string::npos);
    EXPECT_EQ(text.find("SidebarSecondaryLabel"), std::string::npos);
    // One line per colour role after the heading.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
}

TEST_F(ThemeTest, CurrentThemesStartAsDay)
{
    EXPECT_EQ(Theme::current(), Theme::day());
    EXPECT_EQ(Theme::currentContent(), Theme::day());
    Theme::setCurrent(Theme::night());
    EXPECT_EQ(Theme::current(), Theme::night());
    EXPECT_EQ(Theme::currentContent(), Theme::day());
}

} // namespace
