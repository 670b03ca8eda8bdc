#include "app/LastWindowRule.h"

namespace glyphora {

LastWindowDecision lastWindowDecision(const LastWindowState& state)
{
    if (state.terminationPrevention != 0)
        return LastWindowDecision::keepRunning;
    if (state.backgroundMode && state.hasAppManager && state.isMainApp)
        return LastWindowDecision::switchToBackground;
    return LastWindowDecision::terminate;
}

} // namespace glyphora
