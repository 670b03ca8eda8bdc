#pragma once
// Finished renders reach the main thread at most once a frame, together.
// A render that finishes while no other is under way is handed over at once
// (unless a hand-over came less than a frame ago: then at the frame's end).
// One that finishes while others are under way waits for them, a frame at
// most, and the renders finished meanwhile are handed over with it, in the
// order they finished. A screenful of cells whose samples finish one by
// one, on several render threads, then repaints the window once rather than
// once for each cell.

#include <chrono>
#include <functional>

namespace glyphora::renderDeliveries {

inline constexpr std::chrono::milliseconds frame{16};

// Any thread. A render was asked for: every call is followed by one of
// finished() or post() when it ends.
void started();
// Any thread. The render ended without a result to hand over.
void finished();
// Any thread. The render ended with `install` to run on the main queue.
void post(std::function<void()> install);

} // namespace glyphora::renderDeliveries
