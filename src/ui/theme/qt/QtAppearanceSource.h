#pragma once
// The desktop's appearance for the theme manager. The desktop's colour scheme
// comes from the settings portal ("color-scheme" in
// "org.freedesktop.appearance", followed through SettingChanged); when there
// is no bus, no portal or no preference, the desktop palette decides (dark
// when its window colour is dark) and palette changes are followed.
// GLYPHORA_APPEARANCE=dark|light stands in for the desktop.
//
// The portal is read without blocking: until it answers, the palette
// decides; its answer counts as a desktop change.
//
// The application's palette follows the appearance: its own appearance when
// it has one, else the desktop's. It is the desktop palette when that has the
// appearance, else a fixed light or dark one. The palette the desktop gave
// the application is kept aside, so the application's own palette never
// reads as the desktop's.
//
// Main thread only; the change callbacks run there.

#include "ui/theme/AppearanceSource.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

#include <optional>

namespace glyphora {

class QtAppearanceSource : public QObject, public AppearanceSource {
    Q_OBJECT
public:
    // Needs the application object. The bus is where the portal is looked
    // for; without one only the palette counts.
    explicit QtAppearanceSource(QDBusConnection bus = QDBusConnection::sessionBus());
    ~QtAppearanceSource() override;

    DesktopAppearance desktopAppearance() const override;
    std::optional<Appearance> applicationAppearance() const override;
    void setApplicationAppearance(std::optional<Appearance> appearance) override;
    [[nodiscard]] SimpleNotifier<Void>::SubscriptionPtr observeDesktop(std::function<void()> onChange) override;

    // Whether the portal answered for the colour scheme.
    bool hasPortal() const { return portalScheme_.has_value(); }
    // Whether the portal's first answer (or its absence) has come in.
    bool hasPortalAnswered() const;
    // The palette for the appearance, as setApplicationAppearance uses it.
    QPalette palette(Appearance appearance) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void portalAnswered(const std::optional<QVariant>& value);
    void applyPalette(const QPalette& palette);
    // Under the desktop's appearance, puts its palette on when the
    // application does not show it yet.
    void followDesktopPalette();

    class PortalSetting* portal_;
    // The portal's value: 0 no preference, 1 prefer dark, 2 prefer light.
    std::optional<uint> portalScheme_;
    QPalette desktopPalette_;
    std::optional<Appearance> own_;
    bool settingPalette_ = false;
    SimpleNotifier<Void> notifier_;
};

} // namespace glyphora
