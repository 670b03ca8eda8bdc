#pragma once
// The program's colours: one concrete sRGB colour per named role, the
// appearance to give the windows and three flags. Views never name literal
// colours; they read a role of Theme::current() (the interface) or
// Theme::currentContent() (preview areas) and recolour when the theme
// manager tells them.
//
// A theme is built from recipes (Theme::Color): small expression trees over
// sRGB colours, desktop colours, mixes and lightness shifts measured on a
// golden-ratio contrast scale in CIE L*a*b*. Each recipe is resolved once, when
// the theme is built. The same contrast measure re-bases a theme on a
// background colour the user chose while every role keeps its contrast
// (derived() for the interface, content() for previews).
//
// Themes are built and the current ones replaced on the main thread only.

#include "foundation/SRGBColor.h"
#include "ui/theme/DisplayTheme.h"
#include "ui/theme/SystemColors.h"

#include <memory>
#include <optional>
#include <string>

namespace glyphora {

// The colour roles, in the order the diagnostic text lists them.
#define GLYPHORA_THEME_ROLES(X) \
    X(Base) \
    X(Primary) \
    X(Secondary) \
    X(Title) \
    X(PrimaryPressed) \
    X(PrimaryDim) \
    X(SecondaryDim) \
    X(Highlight) \
    X(HighlightDim) \
    X(Action) \
    X(ActionPressed) \
    X(ActionDisabled) \
    X(SidebarLabel) \
    X(SidebarActive) \
    X(SidebarActiveBase) \
    X(SidebarSecondaryLabel) \
    X(Label) \
    X(LabelAction) \
    X(Interface) \
    X(InterfacePressed) \
    X(TextFieldBackground) \
    X(TextFieldPlaceholder) \
    X(PopoverBase) \
    X(GridBackground) \
    X(PreviewBorder) \
    X(PreviewBackground) \
    X(PreviewTypography) \
    X(PreviewMissing) \
    X(rowSeparator) \
    X(SinkHighlight) \
    X(Selection) \
    X(SelectionLabel)

template <typename C>
struct ThemeRoles {
#define GLYPHORA_THEME_ROLE_FIELD(name) C name;
    GLYPHORA_THEME_ROLES(GLYPHORA_THEME_ROLE_FIELD)
#undef GLYPHORA_THEME_ROLE_FIELD

    // Calls f(name, access) for every role, in order; access(roles) is the
    // role's field of any ThemeRoles.
    template <typename F>
    static void forEachRole(F&& f)
    {
#define GLYPHORA_THEME_ROLE_VISIT(name) f(#name, [](auto& roles) -> auto& { return roles.name; });
        GLYPHORA_THEME_ROLES(GLYPHORA_THEME_ROLE_VISIT)
#undef GLYPHORA_THEME_ROLE_VISIT
    }

    friend bool operator==(const ThemeRoles&, const ThemeRoles&) = default;
};

struct Theme : ThemeRoles<SRGBColor> {
    class Color;

    // Whether sidebar tag cells draw their labels with vibrancy.
    bool SidebarLabelVibrant = false;
    // Alpha of the black overlay laid over a window behind a modal view.
    double overlayOpacity = 0.04;
    glyphora::Appearance Appearance = glyphora::Appearance::light;
    bool isDark = false;
    bool isHighContrast = false;

    // The built-in themes, each built on first use. The high-contrast pair
    // freezes the desktop colours installed at that moment.
    static const Theme& day();
    static const Theme& night();
    static const Theme& systemLight();
    static const Theme& systemDark();
    static const Theme& print();
    static const Theme& builtIn(DisplayTheme::Style style);
    // The high-contrast theme of the given desktop colours (the dark or the
    // light column).
    static Theme highContrast(bool dark, const SystemColors& colors);
    // Tests only: the next reads build the built-in themes again, and the
    // current themes are the day theme again.
    static void resetBuiltInsForTesting();

    // The interface theme of a style: its built-in theme, re-based on the
    // background when interface tinting is on and a background is given.
    static Theme forStyle(DisplayTheme::Style style, const std::optional<SRGBColor>& background,
                          bool interfaceTinting);
    // The same with the "displayInterfaceTinting" preference of the shared store.
    static Theme forStyle(DisplayTheme::Style style, const std::optional<SRGBColor>& background);

    // This theme re-based on 15 percent of the given colour, light or dark as
    // this theme is.
    Theme derived(const SRGBColor& background) const;
    // This theme re-based on the preview colours; this theme itself when both are absent.
    Theme content(const std::optional<SRGBColor>& foreground, const std::optional<SRGBColor>& background) const;

    // The interface and the content theme in force; the day theme until the
    // theme manager first applies. Main thread only.
    static const Theme& current();
    static const Theme& currentContent();
    static void setCurrent(Theme theme);
    static void setCurrentContent(Theme theme);

    // "Theme", then one line per colour role with its contrast against Base;
    // for logs and tuning.
    std::string debugDescription() const;

    friend bool operator==(const Theme&, const Theme&) = default;
};

// A recipe for one colour. Recipes are immutable and share their children.
class Theme::Color {
public:
    class ContrastMatcher;

    // The opaque colour r/255, g/255, b/255.
    static Color rgb(int red, int green, int blue);
    // The grey w/255 with the given alpha.
    static Color white(int white, double alpha = 1);
    // A colour as given (already resolved).
    static Color sys(const SRGBColor& color);
    // A desktop colour, as the appearance that resolves the recipe renders it.
    static Color sys(SystemColor color);
    // (1 - t) of a and t of b, on the encoded components and alpha.
    static Color blend(Color a, double t, Color b);
    // The colour moved in lightness by the signed contrast k, its chroma
    // scaled by chromaFactor; always opaque.
    static Color contrast(Color color, double k, double chromaFactor);
    // The colour, made legible against `to` when it is not.
    static Color colorFit(Color color, Color to);
    // The colour with at least the WCAG contrast `ratio` against the opaque
    // `against`: as it is when it has it, else moved in lightness (hue kept)
    // by the least that reaches the ratio, towards the end of the scale that
    // can reach it. Always opaque.
    static Color atContrast(Color color, Color against, double ratio);

    SRGBColor resolve(const SystemColors& colors) const;
    // With the desktop colours installed for the appearance.
    SRGBColor resolve(glyphora::Appearance appearance) const;

    // The signed, normalised contrast that a `contrast` recipe of the base
    // needs to reproduce the lightness of the colour composited on the base:
    // positive on the base's far side, negative towards its own end.
    static double contrastValue(const SRGBColor& color, const SRGBColor& base);

    struct Node;

private:
    explicit Color(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    std::shared_ptr<const Node> node_;
};

// Carries the roles of one theme onto another base colour.
class Theme::Color::ContrastMatcher {
public:
    ContrastMatcher(Theme theme, Color base);

    // `contrast` of the new base by the role's contrast on the theme's Base
    // plus the adjustment.
    Color match(const SRGBColor& roleColor, double chromaFactor) const;

    const Theme& theme() const { return theme_; }
    const Color& base() const { return base_; }
    double contrastAdjustment() const { return contrastAdjustment_; }

private:
    Theme theme_;
    Color base_;
    double contrastAdjustment_;
};

namespace colorcontrast {
// The lightness L* of a colour (alpha ignored), 0 to 100.
double lightness(const SRGBColor& color);
// The golden-ratio contrast of two lightnesses: -40 when equal, about 101.42
// between 0 and 100.
double lightnessContrast(double first, double second);
// The WCAG relative luminance of a colour (alpha ignored), 0 to 1.
double relativeLuminance(const SRGBColor& color);
// The WCAG contrast ratio of two colours (alpha ignored), 1 to 21.
double contrastRatio(const SRGBColor& first, const SRGBColor& second);
} // namespace colorcontrast

} // namespace glyphora
