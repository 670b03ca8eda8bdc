#pragma once
// Waiting in widget tests: the Qt event loop runs (input, timers, painting,
// deferred deletes) and so does the main queue, as in the program.

#include <chrono>
#include <functional>

namespace glyphora::testing {

// Processes events and drains the main queue until the condition holds or
// the timeout has passed; returns the condition's last answer, which is asked
// first and after every round.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

} // namespace glyphora::testing
