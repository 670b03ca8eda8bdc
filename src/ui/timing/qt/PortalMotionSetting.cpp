#include "ui/timing/qt/PortalMotionSetting.h"

#include "ui/theme/qt/PortalSetting.h"

namespace glyphora {

PortalMotionSetting::PortalMotionSetting(QDBusConnection bus)
    : portal_(new PortalSetting(std::move(bus), QStringLiteral("org.gnome.desktop.interface"),
                                QStringLiteral("enable-animations"),
                                [this](const std::optional<QVariant>& value) {
                                    // Only a boolean says something; anything else is no answer.
                                    if (value && value->userType() == QMetaType::Bool)
                                        enabled_ = value->toBool();
                                },
                                this))
{
}

bool PortalMotionSetting::hasAnswered() const
{
    return portal_->hasAnswered();
}

} // namespace glyphora
