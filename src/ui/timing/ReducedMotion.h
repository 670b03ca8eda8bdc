#pragma once
// Whether interface animations should take no time. The preference
// "reduceMotion" (a boolean) decides when it is stored; otherwise the
// desktop's animation setting does; when neither says anything, animations run.
// Animations still run their completions with a duration of 0.

#include "foundation/Preferences.h"

#include <memory>
#include <optional>

namespace glyphora {

// The desktop's animation switch; the view layer reads it from the desktop settings.
class DesktopMotionSetting {
public:
    virtual ~DesktopMotionSetting() = default;
    // Whether the desktop animates; none when it cannot be read.
    virtual std::optional<bool> animationsEnabled() const = 0;
};

class ReducedMotion {
public:
    static constexpr const char* preferenceName = "reduceMotion";

    // Both are read anew on every question. prefs outlives this object.
    ReducedMotion(const Preferences& prefs, std::shared_ptr<const DesktopMotionSetting> desktop);

    bool isOn() const;
    // The duration to animate with: 0 under reduced motion.
    double duration(double seconds) const { return isOn() ? 0 : seconds; }

    // Over the shared preferences and the installed desktop setting (none
    // until the view layer installs one). Main thread.
    static ReducedMotion shared();
    static void installDesktopSetting(std::shared_ptr<const DesktopMotionSetting> desktop);

private:
    const Preferences& prefs_;
    std::shared_ptr<const DesktopMotionSetting> desktop_;
};

} // namespace glyphora
