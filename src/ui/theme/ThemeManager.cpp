#include "ui/theme/ThemeManager.h"

#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/theme/Theme.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string_view>

namespace glyphora {

namespace {

using Style = DisplayTheme::Style;

std::string_view styleName(Style style)
{
    switch (style) {
    case Style::night:
        return "night";
    case Style::systemLight:
        return "systemLight";
    case Style::systemDark:
        return "systemDark";
    case Style::day:
        break;
    }
    return "day";
}

std::string colorText(const std::optional<SRGBColor>& color)
{
    if (!color)
        return "none";
    return nlohmann::json::array({color->red, color->green, color->blue, color->alpha}).dump();
}

std::string describe(const DisplayTheme& theme)
{
    return std::string(styleName(theme.style)) + " (foreground " + colorText(theme.foreground) + ", background " +
           colorText(theme.background) + ")";
}

} // namespace

const std::array<ThemeManager::ThemeSetting, 5>& ThemeManager::ThemeSetting::allCases()
{
    static const std::array<ThemeSetting, 5> cases{system(), persistent(Style::day), persistent(Style::night),
                                                   persistent(Style::systemLight), persistent(Style::systemDark)};
    return cases;
}

std::string ThemeManager::ThemeSetting::name() const
{
    return style ? std::string(styleName(*style)) : "system";
}

std::string ThemeManager::ThemeSetting::title() const
{
    if (!style)
        return tr("settings.general.theme.system", "System");
    switch (*style) {
    case Style::night:
        return tr("settings.general.theme.night", "Dark");
    case Style::systemLight:
        return tr("settings.general.theme.systemLight", "High Contrast Light",
                  "Name for high contrast theme with light background");
    case Style::systemDark:
        return tr("settings.general.theme.systemDark", "High Contrast Dark",
                  "Name for high contrast theme with dark background");
    case Style::day:
        break;
    }
    return tr("settings.general.theme.day", "Light");
}

std::shared_ptr<ThemeManager> ThemeManager::make(Preferences& prefs, std::shared_ptr<AppearanceSource> source)
{
    std::shared_ptr<ThemeManager> manager(new ThemeManager(prefs, std::move(source)));
    std::weak_ptr<ThemeManager> weak = manager;
    manager->desktopSubscription_ = manager->source_->observeDesktop([weak] {
        if (auto strong = weak.lock())
            strong->onSystemThemeChanged();
    });
    manager->apply();
    return manager;
}

ThemeManager::ThemeManager(Preferences& prefs, std::shared_ptr<AppearanceSource> source)
    : prefs_(prefs), source_(std::move(source))
{
}

ThemeManager::ThemeSetting ThemeManager::themeName() const
{
    const std::string stored = prefs_.string(Preferences::displayTheme());
    for (const auto& setting : ThemeSetting::allCases())
        if (setting.name() == stored)
            return setting;
    return ThemeSetting::system();
}

DesktopAppearance ThemeManager::desktop() const
{
    DesktopAppearance appearance = source_->desktopAppearance();
    if (const auto forced = appearanceOverride()) {
        appearance.dark = *forced == Appearance::dark;
        appearance.colorScheme = appearanceOverrideText(*forced);
    }
    return appearance;
}

Appearance ThemeManager::effectiveAppearance() const
{
    if (auto own = source_->applicationAppearance())
        return *own;
    return desktop().dark ? Appearance::dark : Appearance::light;
}

DisplayTheme ThemeManager::theme() const
{
    const ThemeSetting setting = themeName();
    DisplayTheme theme;
    if (setting.style)
        theme.style = *setting.style;
    else
        theme.style = effectiveAppearance() == Appearance::dark ? Style::night : Style::day;
    theme.foreground = storedColor(Preferences::displayForeground());
    theme.background = storedColor(Preferences::displayBackground());
    return theme;
}

void ThemeManager::set(const ThemeSetting& setting)
{
    if (setting == themeName())
        return;
    Logger::info({"Set theme", setting.name()});
    prefs_.set(setting.name(), Preferences::displayTheme());
    apply();
}

void ThemeManager::apply()
{
    const ThemeSetting setting = themeName();
    // The application's appearance comes first, so that under "system" the
    // style below already sees the appearance that results.
    if (setting.style)
        source_->setApplicationAppearance(Theme::builtIn(*setting.style).Appearance);
    else
        source_->setApplicationAppearance(std::nullopt);

    const DisplayTheme resolved = theme();
    Theme::setCurrent(Theme::forStyle(resolved.style, resolved.background,
                                      prefs_.boolValue(Preferences::displayInterfaceTinting())));
    Theme::setCurrentContent(Theme::builtIn(resolved.style).content(resolved.foreground, resolved.background));
    Logger::debug("Apply", [this] { return appearanceDescription(); });

    // A subscriber that subscribes another waits for the next apply.
    const auto subscribers = subscribers_;
    for (const auto& subscriber : subscribers)
        subscriber(resolved);
}

void ThemeManager::store(const std::optional<SRGBColor>& color,
                         const Preferences::Key<std::optional<Preferences::Data>>& key)
{
    if (color)
        prefs_.set(std::optional<Preferences::Data>(encodeColor(*color)), key);
    else
        prefs_.set(std::optional<Preferences::Data>(), key);
}

void ThemeManager::subscribe(Subscriber subscriber)
{
    subscribers_.push_back(std::move(subscriber));
}

void ThemeManager::onSystemThemeChanged()
{
    std::weak_ptr<ThemeManager> weak = weak_from_this();
    DispatchQueue::main().async([weak] {
        if (auto manager = weak.lock())
            manager->apply();
    });
}

std::string ThemeManager::appearanceDescription() const
{
    const auto own = source_->applicationAppearance();
    const DesktopAppearance desktopState = desktop();
    return "Theme: " + themeName().name() + " -> " + describe(theme()) + ", App: " +
           (own ? std::string(appearanceName(*own)) : "nil") + " -> " +
           std::string(appearanceName(effectiveAppearance())) + ", System: " +
           (desktopState.dark ? "dark" : "light") + " (" +
           (desktopState.colorScheme.empty() ? "nil" : desktopState.colorScheme) + ")";
}

Preferences::Data ThemeManager::encodeColor(const SRGBColor& color)
{
    const std::string text = nlohmann::json::array({color.red, color.green, color.blue, color.alpha}).dump();
    return Preferences::Data(text.begin(), text.end());
}

std::optional<SRGBColor> ThemeManager::decodeColor(const Preferences::Data& data)
{
    const auto json = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (!json.is_array() || json.size() != 4)
        return std::nullopt;
    double components[4];
    for (std::size_t index = 0; index < 4; ++index) {
        if (!json[index].is_number())
            return std::nullopt;
        components[index] = json[index].get<double>();
        if (!std::isfinite(components[index]))
            return std::nullopt;
    }
    return SRGBColor{components[0], components[1], components[2], components[3]};
}

std::optional<SRGBColor> ThemeManager::storedColor(const Preferences::Key<std::optional<Preferences::Data>>& key) const
{
    const auto data = prefs_.optionalData(key);
    if (!data)
        return std::nullopt;
    return decodeColor(*data);
}

} // namespace glyphora
