#include "ui/timing/ReducedMotion.h"

namespace glyphora {

namespace {
std::shared_ptr<const DesktopMotionSetting>& installedDesktopSetting()
{
    static std::shared_ptr<const DesktopMotionSetting> setting;
    return setting;
}
} // namespace

ReducedMotion::ReducedMotion(const Preferences& prefs, std::shared_ptr<const DesktopMotionSetting> desktop)
    : prefs_(prefs), desktop_(std::move(desktop))
{
}

bool ReducedMotion::isOn() const
{
    if (const auto stored = prefs_.storage()->object(preferenceName))
        if (const auto value = stored->boolReading())
            return *value;
    if (desktop_)
        if (const auto animates = desktop_->animationsEnabled())
            return !*animates;
    return false;
}

ReducedMotion ReducedMotion::shared()
{
    // Made on each call: the shared preferences may be replaced in tests.
    return ReducedMotion(Preferences::shared(), installedDesktopSetting());
}

void ReducedMotion::installDesktopSetting(std::shared_ptr<const DesktopMotionSetting> desktop)
{
    installedDesktopSetting() = std::move(desktop);
}

} // namespace glyphora
