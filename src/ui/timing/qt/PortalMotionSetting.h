#pragma once
// The desktop's animation switch for ReducedMotion: "enable-animations" of
// "org.gnome.desktop.interface", which the settings portal relays, read
// without blocking and followed while the object lives. Until the portal
// answers, or without a portal, the desktop says nothing (animations run
// unless the preference says otherwise). Main thread only.

#include "ui/timing/ReducedMotion.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace glyphora {

class PortalSetting;

class PortalMotionSetting final : public QObject, public DesktopMotionSetting {
    Q_OBJECT
public:
    explicit PortalMotionSetting(QDBusConnection bus = QDBusConnection::sessionBus());

    std::optional<bool> animationsEnabled() const override { return enabled_; }
    bool hasAnswered() const;

private:
    PortalSetting* portal_;
    std::optional<bool> enabled_;
};

} // namespace glyphora
