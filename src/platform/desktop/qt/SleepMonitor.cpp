#include "platform/desktop/qt/SleepMonitor.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

namespace glyphora {

SleepMonitor::SleepMonitor(Handler handler, QDBusConnection bus) : handler_(std::move(handler))
{
    if (!bus.isConnected()) {
        Support::logger().debug({"No system bus: sleep and wake are not followed"});
        return;
    }
    listening_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                             this, SLOT(prepareForSleep(bool)));
}

void SleepMonitor::prepareForSleep(bool goingToSleep)
{
    if (handler_)
        handler_(goingToSleep);
}

} // namespace glyphora
