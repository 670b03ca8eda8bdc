#pragma once
// The user's choice of theme and making it take effect. The choice is
// "system" (follow the desktop: day when it is light, night when dark) or one
// of the four styles. Applying sets the application's appearance, replaces
// Theme::current() and Theme::currentContent(), then calls the subscribers in
// the order they subscribed.
//
// The choice and the preview colours live only in the preferences:
// "displayTheme" (the setting's stored name; an unknown name reads as
// system and stays stored), "displayForeground" and "displayBackground"
// (UTF-8 JSON [r, g, b, a], sRGB doubles; anything else reads as no colour
// and stays stored) and "displayInterfaceTinting".
//
// Everything runs on the main thread. A desktop change may be reported on
// any thread: it only schedules one apply on the main queue.
// GLYPHORA_APPEARANCE=dark or =light in the environment stands in for the
// desktop's appearance (for tests and screenshots).

#include "foundation/Preferences.h"
#include "ui/theme/AppearanceSource.h"
#include "ui/theme/DisplayTheme.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class ThemeManager : public std::enable_shared_from_this<ThemeManager> {
public:
    struct ThemeSetting {
        // None for system.
        std::optional<DisplayTheme::Style> style;

        static ThemeSetting system() { return {}; }
        static ThemeSetting persistent(DisplayTheme::Style style) { return {style}; }
        // In the order the settings list them.
        static const std::array<ThemeSetting, 5>& allCases();

        bool isSystem() const { return !style; }
        // The stored name: "system", "day", "night", "systemLight", "systemDark".
        std::string name() const;
        // The localised title.
        std::string title() const;

        friend bool operator==(const ThemeSetting&, const ThemeSetting&) = default;
    };

    using Subscriber = std::function<void(const DisplayTheme&)>;

    // Applies at once and follows the desktop's changes from then on.
    static std::shared_ptr<ThemeManager> make(Preferences& prefs, std::shared_ptr<AppearanceSource> source);
    ThemeManager(const ThemeManager&) = delete;
    ThemeManager& operator=(const ThemeManager&) = delete;

    // The stored setting.
    ThemeSetting themeName() const;
    // The setting resolved for this moment, with the stored preview colours.
    DisplayTheme theme() const;

    // Stores the setting and applies it; nothing (no log, no store, no apply)
    // when it is the stored one.
    void set(const ThemeSetting& setting);
    void apply();
    // Stores the colour under the key (of optional data), or removes the
    // key's value for none. Does not apply.
    void store(const std::optional<SRGBColor>& color, const Preferences::Key<std::optional<Preferences::Data>>& key);
    // Subscribers are never removed: a subscriber holds its owner weakly.
    void subscribe(Subscriber subscriber);

    // Schedules one apply on the main queue; any thread.
    void onSystemThemeChanged();

    // One line for logs and support reports.
    std::string appearanceDescription() const;

    // The stored form of a preview colour, and back: none for anything that
    // is not a JSON array of four finite numbers.
    static Preferences::Data encodeColor(const SRGBColor& color);
    static std::optional<SRGBColor> decodeColor(const Preferences::Data& data);

private:
    ThemeManager(Preferences& prefs, std::shared_ptr<AppearanceSource> source);

    DesktopAppearance desktop() const;
    Appearance effectiveAppearance() const;
    std::optional<SRGBColor> storedColor(const Preferences::Key<std::optional<Preferences::Data>>& key) const;

    Preferences& prefs_; // outlives the manager
    std::shared_ptr<AppearanceSource> source_;
    SimpleNotifier<Void>::SubscriptionPtr desktopSubscription_;
    std::vector<Subscriber> subscribers_;
};

} // namespace glyphora
