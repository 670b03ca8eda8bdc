#pragma once
// The one failure of the timer-based waits (a clipboard change, a window of
// another program): the ticks ran out.

namespace glyphora {

enum class TimerError { timeout };

} // namespace glyphora
