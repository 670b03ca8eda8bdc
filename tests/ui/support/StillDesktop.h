#pragma once
// While one lives, the desktop asks for no animations: every view animation
// takes no time (unless the preference says otherwise, which tests leave
// unset).

#include "ui/timing/ReducedMotion.h"

#include <memory>

namespace glyphora::testing {

class StillDesktop {
public:
    StillDesktop() { ReducedMotion::installDesktopSetting(std::make_shared<Setting>()); }
    ~StillDesktop() { ReducedMotion::installDesktopSetting(nullptr); }
    StillDesktop(const StillDesktop&) = delete;
    StillDesktop& operator=(const StillDesktop&) = delete;

private:
    struct Setting : DesktopMotionSetting {
        std::optional<bool> animationsEnabled() const override { return false; }
    };
};

} // namespace glyphora::testing
