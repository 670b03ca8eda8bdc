#include "app/qt/SleepAnnouncements.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

SleepAnnouncements::SleepAnnouncements(QDBusConnection bus, QObject* parent) : QObject(parent)
{
    if (bus.isConnected())
        observes_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                this, SLOT(prepareForSleep(bool)));
}

void SleepAnnouncements::prepareForSleep(bool starting)
{
    if (starting) {
        Support::logger().info({"App will sleep"});
        sleeping_ = true;
        return;
    }
    Support::logger().info({"App did wake"});
    sleeping_ = false;
    Support::logger().debug({"App awake"});
}

} // namespace glyphora
