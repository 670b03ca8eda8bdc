#pragma once
// How the kit's controls follow the theme. Controls read the role they need
// from Theme::current() whenever they draw, so a repaint after a theme change
// shows the new colours by itself; a control that caches a colour (a label's
// text colour, a switcher's segment colours) re-applies it on
// isThemeChange(). Owners re-colour views whose colours they chose
// themselves through applySkin(theme), usually from their theme
// subscription; a CustomSkinnable is handed its colouring rule as a closure
// when it is built.
//
// Main thread only.

#include "ui/theme/Theme.h"

#include <QEvent>

#include <functional>
#include <optional>

namespace glyphora {

class Skinnable {
public:
    virtual ~Skinnable() = default;
    // Re-colours this object for the theme.
    virtual void applySkin(const Theme& theme) = 0;
};

class CustomSkinnable : public Skinnable {
public:
    using Skin = std::function<void(const Theme&)>;

    // The colouring rule; as a rule it holds its view weakly (a QPointer).
    // Storing it does not call it.
    const Skin& skin() const { return skin_; }
    void setSkin(Skin skin) { skin_ = std::move(skin); }

    // Calls the skin with the theme, when there is one; requests no repaint
    // itself (the skin's setters do).
    void applySkin(const Theme& theme) override
    {
        if (skin_)
            skin_(theme);
    }

private:
    Skin skin_;
};

// The switch a few controls carry for translucent backgrounds. This desktop
// draws no vibrancy: unless the owner stores an answer, the answer is no.
struct VibrancySwitch {
    std::optional<bool> shouldAllowVibrancy;
    bool allowsVibrancy() const { return shouldAllowVibrancy.value_or(false); }
};

// The event the application sends to every widget once a new theme is
// current (Theme::current() already answers with it). The palette changes
// below come earlier, while the old theme is still current, and not at all
// between two themes of the same appearance (night and high-contrast dark):
// this one is what makes every view follow every change.
inline QEvent::Type themeChangeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The events with which a widget learns that the theme may have changed: the
// theme's own event above, and the application's palette, which follows the
// theme's appearance. A top-level widget hears of a new application palette;
// a child hears of the palette it inherits changing. All reach
// QWidget::event() (changeEvent() never sees the first). A control that sets
// a palette role itself hears of that too: re-applying the same colours is
// then a no-op, so there is no loop.
inline bool isThemeChange(const QEvent* event)
{
    return event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange ||
           event->type() == themeChangeEventType();
}

// Sends the theme's event to every widget and repaints it, for controls that
// read the theme as they paint. Call it once the new theme is current.
void announceThemeChange();

} // namespace glyphora
