#pragma once
// Concurrent iteration: body(i) for every i in [0, iterations), spread over the
// global pool and the calling thread; returns when every iteration has
// returned. The caller takes iterations itself, so a caller that is a pool
// thread (or any thread while the pool is busy) still finishes: it never waits
// for pool threads that have not started. Iterations are handed out in
// ascending order; each runs exactly once.
//
// An exception from the body stops the handing out of further iterations; the
// first one is rethrown once the iterations already under way have returned.

#include <cstddef>
#include <functional>

namespace glyphora {

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body);

} // namespace glyphora
