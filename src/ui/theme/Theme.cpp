#include "ui/theme/Theme.h"
#include "ui/theme/SystemThemes.h"

#include "foundation/Preferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <variant>

namespace glyphora {

using Color = Theme::Color;

namespace colorcontrast {

double lightness(const SRGBColor& color)
{
    return SRGBColor::lab(color.xyz()).l;
}

double lightnessContrast(double first, double second)
{
    constexpr double phi = 1.618033988749895;
    constexpr double inversePhi = 0.6180339887498948;
    const double difference = std::pow(std::max(first, 0.0), phi) - std::pow(std::max(second, 0.0), phi);
    return 1.4142135623730951 * std::pow(std::fabs(difference), inversePhi) - 40;
}

double relativeLuminance(const SRGBColor& color)
{
    auto channel = [](double component) { return SRGBColor::decode(std::clamp(component, 0.0, 1.0)); };
    return 0.2126 * channel(color.red) + 0.7152 * channel(color.green) + 0.0722 * channel(color.blue);
}

double contrastRatio(const SRGBColor& first, const SRGBColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace colorcontrast

namespace {

using colorcontrast::lightness;
using colorcontrast::lightnessContrast;

// A normalised contrast of 1 spans the whole lightness range: 100 * sqrt(2).
constexpr double fullContrast = 141.4213562;
// The lightness that divides dark colours from light ones.
constexpr double darkLightSplit = 63;

struct Polar {
    double lightness;
    double chroma;
    double hue; // degrees, 0 to 360
};

Polar polar(const SRGBColor& color)
{
    const Lab lab = SRGBColor::lab(color.xyz());
    double hue = std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    return {lab.l, std::hypot(lab.a, lab.b), hue};
}

// The opaque colour of a lightness, chroma and hue, its chroma first brought
// into sRGB.
SRGBColor fittedColor(double newLightness, double chroma, double hue)
{
    const LCH fitted = SRGBColor::clampedChroma(newLightness, chroma, hue, WhitePoint::D65);
    const double radians = fitted.hue * std::numbers::pi / 180;
    const Lab lab{fitted.lightness, fitted.chroma * std::cos(radians), fitted.chroma * std::sin(radians),
                  WhitePoint::D65};
    return SRGBColor::fromXYZ(SRGBColor::xyz(lab));
}

} // namespace

struct Theme::Color::Node {
    struct Rgb {
        int red, green, blue;
    };
    struct White {
        int white;
        double alpha;
    };
    struct Fixed {
        SRGBColor color;
    };
    struct System {
        SystemColor color;
    };
    struct Blend {
        Color first;
        double fraction;
        Color second;
    };
    struct Contrast {
        Color color;
        double contrast;
        double chromaFactor;
    };
    struct Fit {
        Color color;
        Color to;
    };
    struct AtContrast {
        Color color;
        Color against;
        double ratio;
    };
    std::variant<Rgb, White, Fixed, System, Blend, Contrast, Fit, AtContrast> value;
};

Color Color::rgb(int red, int green, int blue)
{
    return Color(std::make_shared<const Node>(Node{Node::Rgb{red, green, blue}}));
}

Color Color::white(int white, double alpha)
{
    return Color(std::make_shared<const Node>(Node{Node::White{white, alpha}}));
}

Color Color::sys(const SRGBColor& color)
{
    return Color(std::make_shared<const Node>(Node{Node::Fixed{color}}));
}

Color Color::sys(SystemColor color)
{
    return Color(std::make_shared<const Node>(Node{Node::System{color}}));
}

Color Color::blend(Color a, double t, Color b)
{
    return Color(std::make_shared<const Node>(Node{Node::Blend{std::move(a), t, std::move(b)}}));
}

Color Color::contrast(Color color, double k, double chromaFactor)
{
    return Color(std::make_shared<const Node>(Node{Node::Contrast{std::move(color), k, chromaFactor}}));
}

Color Color::colorFit(Color color, Color to)
{
    return Color(std::make_shared<const Node>(Node{Node::Fit{std::move(color), std::move(to)}}));
}

Color Color::atContrast(Color color, Color against, double ratio)
{
    return Color(std::make_shared<const Node>(Node{Node::AtContrast{std::move(color), std::move(against), ratio}}));
}

SRGBColor Color::resolve(glyphora::Appearance appearance) const
{
    return resolve(SystemColors::installed(appearance));
}

SRGBColor Color::resolve(const SystemColors& colors) const
{
    struct Visitor {
        const SystemColors& colors;

        SRGBColor operator()(const Node::Rgb& rgb) const
        {
            return {static_cast<double>(rgb.red) / 255, static_cast<double>(rgb.green) / 255,
                    static_cast<double>(rgb.blue) / 255, 1};
        }
        SRGBColor operator()(const Node::White& white) const
        {
            const double value = static_cast<double>(white.white) / 255;
            return {value, value, value, white.alpha};
        }
        SRGBColor operator()(const Node::Fixed& fixed) const { return fixed.color; }
        SRGBColor operator()(const Node::System& system) const { return colors[system.color]; }
        SRGBColor operator()(const Node::Blend& blend) const
        {
            return blend.first.resolve(colors).linearBlend(blend.second.resolve(colors), blend.fraction);
        }
        SRGBColor operator()(const Node::Contrast& recipe) const
        {
            const Polar source = polar(recipe.color.resolve(colors));
            const double k = recipe.contrast;
            const GoldenRatioShade shade =
                SRGBColor::goldenRatioShade(source.lightness, std::fabs(k) * fullContrast - 40);
            // A positive contrast turns a colour towards the other end of the
            // scale; a negative one pushes it further towards its own end
            // unless it is within |10 k| of that end.
            double threshold = darkLightSplit;
            if (k <= 0)
                threshold = source.lightness < darkLightSplit ? std::fabs(10 * k) : 100 - std::fabs(10 * k);
            const double newLightness = source.lightness < threshold ? shade.lighter : shade.darker;
            return fittedColor(newLightness, recipe.chromaFactor * source.chroma, source.hue);
        }
        SRGBColor operator()(const Node::Fit& fit) const
        {
            const SRGBColor color = fit.color.resolve(colors);
            const Polar a = polar(color);
            const Polar b = polar(fit.to.resolve(colors));
            const double required = 30 + 30 * std::min(b.chroma / 100, 1.0);
            const double present = lightnessContrast(b.lightness, a.lightness);
            if (std::isnan(present) || std::isnan(required) || present >= required)
                return color;
            const GoldenRatioShade shade = SRGBColor::goldenRatioShade(b.lightness, required);
            // To the side of the reference that has more room.
            const double newLightness = b.lightness < darkLightSplit ? shade.lighter : shade.darker;
            return fittedColor(newLightness, a.chroma, a.hue);
        }
        SRGBColor operator()(const Node::AtContrast& recipe) const
        {
            const SRGBColor against = recipe.against.resolve(colors);
            SRGBColor color = against.linearBlend(recipe.color.resolve(colors), recipe.color.resolve(colors).alpha);
            color.alpha = 1;
            if (colorcontrast::contrastRatio(color, against) >= recipe.ratio)
                return color;
            // Darker when black can reach the ratio and the colour is not the
            // lighter one of the two (or white cannot reach it either).
            const double backgroundLuminance = colorcontrast::relativeLuminance(against);
            const bool blackReaches = (backgroundLuminance + 0.05) / 0.05 >= recipe.ratio;
            const bool whiteReaches = 1.05 / (backgroundLuminance + 0.05) >= recipe.ratio;
            const bool lighter = colorcontrast::relativeLuminance(color) > backgroundLuminance;
            const bool darken = blackReaches && (!lighter || !whiteReaches);
            const Polar source = polar(color);
            // Bisect on L* between the colour and the chosen end: `near`
            // stays short of the ratio, `far` reaches it.
            double near = source.lightness;
            double far = darken ? 0 : 100;
            SRGBColor best = fittedColor(far, source.chroma, source.hue);
            for (int step = 0; step < 40; ++step) {
                const double middle = (near + far) / 2;
                const SRGBColor candidate = fittedColor(middle, source.chroma, source.hue);
                if (colorcontrast::contrastRatio(candidate, against) >= recipe.ratio) {
                    far = middle;
                    best = candidate;
                } else {
                    near = middle;
                }
            }
            best.alpha = 1;
            return best;
        }
    };
    return std::visit(Visitor{colors}, node_->value);
}

double Color::contrastValue(const SRGBColor& color, const SRGBColor& base)
{
    const SRGBColor composite = base.linearBlend(color, color.alpha);
    const double baseLightness = lightness(base);
    const double colorLightness = lightness(composite);
    const double value = (lightnessContrast(baseLightness, colorLightness) + 40) / fullContrast;
    if (value == 0)
        return 0;
    return ((baseLightness < darkLightSplit) == (baseLightness >= colorLightness)) ? -value : value;
}

Color::ContrastMatcher::ContrastMatcher(Theme theme, Color base)
    : theme_(std::move(theme)), base_(std::move(base)), contrastAdjustment_(0)
{
    const double themeLightness = lightness(theme_.Base);
    const double baseLightness = lightness(base_.resolve(theme_.isDark ? Appearance::dark : Appearance::light));
    contrastAdjustment_ = (std::pow(baseLightness / 40, 3.2) - std::pow(themeLightness / 40, 3.2)) / 100;
}

Color Color::ContrastMatcher::match(const SRGBColor& roleColor, double chromaFactor) const
{
    return contrast(base_, contrastValue(roleColor, theme_.Base) + contrastAdjustment_, chromaFactor);
}

// ---- Building themes ----

namespace {

struct Recipes {
    ThemeRoles<Color> roles;
    bool sidebarLabelVibrant;
    bool dark;
    bool highContrast;
};

Theme build(const Recipes& recipes, const SystemColors& colors)
{
    Theme theme;
    ThemeRoles<SRGBColor>::forEachRole([&](const char*, auto access) {
        access(static_cast<ThemeRoles<SRGBColor>&>(theme)) = access(recipes.roles).resolve(colors);
    });
    theme.SidebarLabelVibrant = recipes.sidebarLabelVibrant;
    theme.overlayOpacity = recipes.dark ? 0.4 : 0.04;
    theme.Appearance = recipes.dark ? Appearance::dark : Appearance::light;
    theme.isDark = recipes.dark;
    theme.isHighContrast = recipes.highContrast;
    return theme;
}

Theme build(const Recipes& recipes)
{
    return build(recipes, SystemColors::installed(recipes.dark ? Appearance::dark : Appearance::light));
}

Color rgb(int r, int g, int b)
{
    return Color::rgb(r, g, b);
}

Color white(int w, double alpha = 1)
{
    return Color::white(w, alpha);
}

Color blend(Color a, double t, Color b)
{
    return Color::blend(std::move(a), t, std::move(b));
}

// What marks selected rows, cells and tags: the accent, made to stand out by
// the contrast asked of text from the base (lists, the sidebar, the inside of
// a cell; a little more, for the sidebar's background near it) and from the
// grid's background (around a cell), and what is written on it. The grid
// lies on the base's side of the scale, so the second step keeps the first.
constexpr double selectionContrast = 4.8;

// The least WCAG contrast of hints and secondary text in the high-contrast
// themes (the "enhanced" level).
constexpr double highContrastTextRatio = 7;

Color selection(Color accent, Color base, Color grid)
{
    return Color::atContrast(Color::atContrast(std::move(accent), std::move(base), selectionContrast),
                             std::move(grid), selectionContrast);
}

Color selectionLabel(Color selection)
{
    return Color::atContrast(white(255), std::move(selection), 4.5);
}

Theme makeDay()
{
    return build({{
                      .Base = white(255),
                      .Primary = rgb(0, 180, 236),
                      .Secondary = rgb(235, 68, 13),
                      .Title = rgb(36, 44, 48),
                      .PrimaryPressed = rgb(47, 207, 248),
                      .PrimaryDim = blend(white(255), 0.15, rgb(0, 180, 236)),
                      .SecondaryDim = blend(white(255), 0.15, rgb(235, 68, 13)),
                      .Highlight = rgb(36, 44, 48),
                      .HighlightDim = blend(white(255), 0.1, rgb(36, 44, 48)),
                      .Action = rgb(74, 78, 80),
                      .ActionPressed = rgb(25, 26, 27),
                      .ActionDisabled = rgb(143, 146, 148),
                      .SidebarLabel = white(0, 0.75),
                      .SidebarActive = white(0, 0.85),
                      .SidebarActiveBase = white(0, 0.06),
                      .SidebarSecondaryLabel = white(0, 0.5),
                      .Label = rgb(118, 121, 123),
                      .LabelAction = blend(white(255), 0.7, rgb(118, 121, 123)),
                      .Interface = white(238),
                      .InterfacePressed = white(225),
                      .TextFieldBackground = white(244),
                      .TextFieldPlaceholder = rgb(118, 121, 123),
                      .PopoverBase = white(255),
                      .GridBackground = rgb(253, 253, 254),
                      .PreviewBorder = rgb(246, 246, 246),
                      .PreviewBackground = white(255),
                      .PreviewTypography = rgb(36, 44, 48),
                      .PreviewMissing = blend(white(255), 0.45, rgb(118, 121, 123)),
                      .rowSeparator = white(238),
                      .SinkHighlight = rgb(250, 249, 251),
                      .Selection = selection(rgb(0, 180, 236), white(255), rgb(253, 253, 254)),
                      .SelectionLabel = selectionLabel(selection(rgb(0, 180, 236), white(255), rgb(253, 253, 254))),
                  },
                  true, false, false});
}

Theme makeNight()
{
    return build({{
                      .Base = white(29),
                      .Primary = rgb(0, 182, 238),
                      .Secondary = rgb(235, 68, 13),
                      .Title = white(235),
                      .PrimaryPressed = rgb(0, 137, 169),
                      .PrimaryDim = blend(white(29), 0.15, rgb(0, 182, 238)),
                      .SecondaryDim = blend(white(29), 0.15, rgb(235, 68, 13)),
                      .Highlight = white(235),
                      .HighlightDim = blend(white(29), 0.1, white(235)),
                      .Action = rgb(174, 176, 178),
                      .ActionPressed = white(227),
                      .ActionDisabled = rgb(123, 126, 129),
                      .SidebarLabel = white(255, 0.7),
                      .SidebarActive = white(255, 0.92),
                      .SidebarActiveBase = white(255, 0.09),
                      .SidebarSecondaryLabel = white(255, 0.5),
                      .Label = rgb(123, 126, 129),
                      .LabelAction = blend(white(29), 0.65, rgb(123, 126, 129)),
                      .Interface = white(40),
                      .InterfacePressed = white(53),
                      .TextFieldBackground = white(42),
                      .TextFieldPlaceholder = rgb(123, 126, 129),
                      .PopoverBase = white(17),
                      .GridBackground = white(27),
                      .PreviewBorder = white(35),
                      .PreviewBackground = white(29),
                      .PreviewTypography = white(235),
                      .PreviewMissing = blend(white(29), 0.4, rgb(123, 126, 129)),
                      .rowSeparator = blend(white(29), 0.7, white(0)),
                      .SinkHighlight = white(17),
                      .Selection = selection(rgb(0, 182, 238), white(29), white(27)),
                      .SelectionLabel = selectionLabel(selection(rgb(0, 182, 238), white(29), white(27))),
                  },
                  true, true, false});
}

Theme makePrint()
{
    const Color blue = Color::sys(SystemColor::systemBlue);
    return build({{
                      .Base = white(255),
                      .Primary = blue,
                      .Secondary = rgb(235, 68, 13),
                      .Title = white(40),
                      .PrimaryPressed = blue,
                      .PrimaryDim = blue,
                      .SecondaryDim = rgb(235, 68, 13),
                      .Highlight = white(40),
                      .HighlightDim = white(40),
                      .Action = white(40),
                      .ActionPressed = white(40),
                      .ActionDisabled = white(130),
                      .SidebarLabel = white(40),
                      .SidebarActive = white(40),
                      .SidebarActiveBase = white(255),
                      .SidebarSecondaryLabel = white(40),
                      .Label = white(130),
                      .LabelAction = white(170),
                      .Interface = white(215),
                      .InterfacePressed = white(215),
                      .TextFieldBackground = white(255),
                      .TextFieldPlaceholder = white(130),
                      .PopoverBase = white(255),
                      .GridBackground = white(255),
                      .PreviewBorder = white(255),
                      .PreviewBackground = white(255),
                      .PreviewTypography = white(40),
                      .PreviewMissing = white(170),
                      .rowSeparator = white(215),
                      .SinkHighlight = white(255),
                      .Selection = selection(blue, white(255), white(255)),
                      .SelectionLabel = selectionLabel(selection(blue, white(255), white(255))),
                  },
                  false, false, false});
}

struct BuiltIns {
    std::optional<Theme> day, night, systemLight, systemDark, print;
};

BuiltIns& builtIns()
{
    static BuiltIns themes;
    return themes;
}

template <typename Make>
const Theme& once(std::optional<Theme>& slot, Make make)
{
    if (!slot)
        slot = make();
    return *slot;
}

struct CurrentThemes {
    std::optional<Theme> interface;
    std::optional<Theme> content;
};

CurrentThemes& currentThemes()
{
    static CurrentThemes themes;
    return themes;
}

} // namespace

Theme Theme::highContrast(bool dark, const SystemColors& colors)
{
    const Color text = Color::sys(SystemColor::text);
    const Color background = Color::sys(SystemColor::textBackground);
    const Color label = Color::sys(SystemColor::label);
    const Color secondaryLabel = Color::sys(SystemColor::secondaryLabel);
    const Color primary = dark ? rgb(0, 151, 255) : Color::sys(SystemColor::systemBlue);
    const Color secondary = rgb(247, 61, 58);
    const Color fieldBackground = blend(background, 0.08, text);
    // Desktops draw secondary text in a grey of about 4:1, no darker than the
    // Light theme's hints. Here hints and secondary labels reach 7:1 against
    // the text field, the nearer of the two grounds they are written on.
    const Color hint = Color::atContrast(secondaryLabel, fieldBackground, highContrastTextRatio);
    return build({{
                      .Base = background,
                      .Primary = primary,
                      .Secondary = secondary,
                      .Title = text,
                      .PrimaryPressed = blend(background, 0.7, primary),
                      .PrimaryDim = blend(background, 0.15, primary),
                      .SecondaryDim = blend(background, 0.15, secondary),
                      .Highlight = text,
                      .HighlightDim = blend(background, 0.1, text),
                      .Action = label,
                      .ActionPressed = text,
                      .ActionDisabled = secondaryLabel,
                      .SidebarLabel = label,
                      .SidebarActive = text,
                      .SidebarActiveBase = dark ? white(255, 0.07) : white(0, 0.07),
                      .SidebarSecondaryLabel = label,
                      .Label = label,
                      .LabelAction = hint,
                      .Interface = blend(background, 0.1, text),
                      .InterfacePressed = blend(background, 0.14, text),
                      .TextFieldBackground = fieldBackground,
                      .TextFieldPlaceholder = hint,
                      .PopoverBase = background,
                      .GridBackground = dark ? white(20) : white(252),
                      .PreviewBorder = dark ? white(39) : white(238),
                      .PreviewBackground = background,
                      .PreviewTypography = text,
                      .PreviewMissing = blend(background, 0.25, text),
                      .rowSeparator = dark ? blend(background, 0.7, white(0)) : blend(background, 0.1, text),
                      .SinkHighlight = Color::sys(SystemColor::controlBackground),
                      .Selection = selection(primary, background, dark ? white(20) : white(252)),
                      .SelectionLabel = selectionLabel(selection(primary, background, dark ? white(20) : white(252))),
                  },
                  false, dark, true},
                 colors);
}

const Theme& Theme::day()
{
    return once(builtIns().day, makeDay);
}

const Theme& Theme::night()
{
    return once(builtIns().night, makeNight);
}

const Theme& Theme::systemLight()
{
    return once(builtIns().systemLight,
                [] { return highContrast(false, SystemColors::installed(Appearance::light)); });
}

const Theme& Theme::systemDark()
{
    return once(builtIns().systemDark, [] { return highContrast(true, SystemColors::installed(Appearance::dark)); });
}

const Theme& Theme::print()
{
    return once(builtIns().print, makePrint);
}

const Theme& Theme::builtIn(DisplayTheme::Style style)
{
    switch (style) {
    case DisplayTheme::Style::night:
        return night();
    case DisplayTheme::Style::systemLight:
        return systemLight();
    case DisplayTheme::Style::systemDark:
        return systemDark();
    case DisplayTheme::Style::day:
        break;
    }
    return day();
}

void rebuildSystemThemes()
{
    builtIns().systemLight.reset();
    builtIns().systemDark.reset();
}

void Theme::resetBuiltInsForTesting()
{
    builtIns() = {};
    currentThemes() = {};
}

Theme Theme::forStyle(DisplayTheme::Style style, const std::optional<SRGBColor>& background, bool interfaceTinting)
{
    const Theme& theme = builtIn(style);
    if (interfaceTinting && background)
        return theme.derived(*background);
    return theme;
}

namespace {

// What a re-based theme takes from its source theme, apart from the parts
// that derived() and content() choose differently.
struct Rebasing {
    Color primary;
    Color secondary;
    // Chroma factors of the carried roles.
    double title, action, actionPressed, actionDisabled, label, labelAction, interface, interfacePressed,
        placeholder;
    Color sidebarSecondaryLabel;
    Color gridBackground;
    Color previewTypography;
    Color sinkHighlight;
};

// The source theme's roles carried onto the new base: a light theme stays
// light and a dark one dark, whatever the base.
Theme rebased(const Theme& source, const Color& newBase, const Color& tint, const Color::ContrastMatcher& matcher,
              const Rebasing& r)
{
    auto carried = [&](const SRGBColor& role, double chromaFactor) { return matcher.match(role, chromaFactor); };
    const Color title = carried(source.Title, r.title);
    return build({{
                      .Base = newBase,
                      .Primary = r.primary,
                      .Secondary = r.secondary,
                      .Title = title,
                      .PrimaryPressed = blend(newBase, 0.7, r.primary),
                      .PrimaryDim = blend(newBase, 0.15, r.primary),
                      .SecondaryDim = blend(newBase, 0.15, r.secondary),
                      .Highlight = title,
                      .HighlightDim = blend(newBase, 0.1, title),
                      .Action = carried(source.Action, r.action),
                      .ActionPressed = carried(source.ActionPressed, r.actionPressed),
                      .ActionDisabled = carried(source.ActionDisabled, r.actionDisabled),
                      .SidebarLabel = Color::sys(source.SidebarLabel),
                      .SidebarActive = carried(source.SidebarActive, 0.8),
                      .SidebarActiveBase = blend(Color::sys(source.SidebarActiveBase), 0.02, tint),
                      .SidebarSecondaryLabel = r.sidebarSecondaryLabel,
                      .Label = carried(source.Label, r.label),
                      .LabelAction = carried(source.LabelAction, r.labelAction),
                      .Interface = carried(source.Interface, r.interface),
                      .InterfacePressed = carried(source.InterfacePressed, r.interfacePressed),
                      .TextFieldBackground = carried(source.TextFieldBackground, 1.0),
                      .TextFieldPlaceholder = carried(source.TextFieldPlaceholder, r.placeholder),
                      .PopoverBase = newBase,
                      .GridBackground = r.gridBackground,
                      .PreviewBorder = carried(source.PreviewBorder, 1.0),
                      .PreviewBackground = newBase,
                      .PreviewTypography = r.previewTypography,
                      .PreviewMissing = carried(source.PreviewMissing, 0.9),
                      .rowSeparator = carried(source.rowSeparator, 1.0),
                      .SinkHighlight = r.sinkHighlight,
                      .Selection = selection(r.primary, newBase, r.gridBackground),
                      .SelectionLabel = selectionLabel(selection(r.primary, newBase, r.gridBackground)),
                  },
                  source.SidebarLabelVibrant, source.isDark, source.isHighContrast});
}

} // namespace

Theme Theme::forStyle(DisplayTheme::Style style, const std::optional<SRGBColor>& background)
{
    return forStyle(style, background, Preferences::shared().boolValue(Preferences::displayInterfaceTinting()));
}

Theme Theme::derived(const SRGBColor& background) const
{
    const Color base = Color::sys(Base);
    const Color tint = Color::sys(background);
    const Color newBase = blend(base, 0.15, tint);
    const Color::ContrastMatcher matcher(*this, newBase);
    // Text takes on more of the tint than in the content theme.
    return rebased(*this, newBase, tint, matcher,
                   {
                       .primary = Color::sys(Primary),
                       .secondary = Color::sys(Secondary),
                       .title = 2.0,
                       .action = 1.5,
                       .actionPressed = 1.5,
                       .actionDisabled = 1.2,
                       .label = 1.3,
                       .labelAction = 1.2,
                       .interface = 1.2,
                       .interfacePressed = 1.2,
                       .placeholder = 1.2,
                       .sidebarSecondaryLabel = matcher.match(SidebarSecondaryLabel, 0.3),
                       .gridBackground = blend(base, 0.38, tint),
                       .previewTypography = matcher.match(PreviewTypography, 1.2),
                       .sinkHighlight = Color::contrast(newBase, -0.1, 1.0),
                   });
}

Theme Theme::content(const std::optional<SRGBColor>& foreground, const std::optional<SRGBColor>& background) const
{
    if (!foreground && !background)
        return *this;
    // The background's alpha decides how much of it covers the base.
    const SRGBColor backgroundColor = background.value_or(Base);
    const Color tint = Color::sys(backgroundColor);
    const Color newBase = blend(Color::sys(Base), backgroundColor.alpha, tint);
    const Color::ContrastMatcher matcher(*this, newBase);
    return rebased(*this, newBase, tint, matcher,
                   {
                       .primary = Color::colorFit(Color::sys(Primary), newBase),
                       .secondary = Color::colorFit(Color::sys(Secondary), newBase),
                       .title = 1.0,
                       .action = 1.0,
                       .actionPressed = 1.0,
                       .actionDisabled = 1.0,
                       .label = 1.0,
                       .labelAction = 1.0,
                       .interface = 0.9,
                       .interfacePressed = 1.0,
                       .placeholder = 1.0,
                       .sidebarSecondaryLabel = Color::sys(SidebarSecondaryLabel),
                       .gridBackground = Color::contrast(newBase, 0.2, 1.0),
                       // The foreground is used as it is, without a contrast correction.
                       .previewTypography = Color::sys(foreground.value_or(PreviewTypography)),
                       .sinkHighlight = Color::sys(Base),
                   });
}

const Theme& Theme::current()
{
    return once(currentThemes().interface, day);
}

const Theme& Theme::currentContent()
{
    return once(currentThemes().content, day);
}

void Theme::setCurrent(Theme theme)
{
    currentThemes().interface = std::move(theme);
}

void Theme::setCurrentContent(Theme theme)
{
    currentThemes().content = std::move(theme);
}

// ---- Diagnostics ----

namespace {

// Rounded half away from zero at the given decimals, in the shortest form.
std::string roundedText(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded);
    return std::string(buffer, result.ptr);
}

std::string colorDescription(const SRGBColor& color)
{
    return "sRGB " + roundedText(color.red, 5) + " " + roundedText(color.green, 5) + " " +
           roundedText(color.blue, 5) + " " + roundedText(color.alpha, 5);
}

} // namespace

std::string Theme::debugDescription() const
{
    std::string text = "Theme";
    ThemeRoles<SRGBColor>::forEachRole([&](const char* name, auto access) {
        const SRGBColor& color = access(static_cast<const ThemeRoles<SRGBColor>&>(*this));
        const SRGBColor composite = Base.linearBlend(color, color.alpha);
        const double contrast = lightnessContrast(lightness(Base), lightness(composite));
        std::string label(name);
        label.resize(16, ' ');
        text += "\n" + label + " Lc " + roundedText(contrast, 1) + ", " + roundedText((contrast + 40) / 141.4, 2) +
                " - " + colorDescription(color);
    });
    return text;
}

} // namespace glyphora
