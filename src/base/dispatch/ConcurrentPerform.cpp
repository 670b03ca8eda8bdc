#include "base/dispatch/ConcurrentPerform.h"

#include "base/dispatch/ConcurrentRun.h"

#include <algorithm>

namespace glyphora {

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body)
{
    if (iterations == 0)
        return;
    ConcurrentRun run(iterations, body, std::min(iterations - 1, ConcurrentRun::poolThreadCount()));
    run.wait();
}

} // namespace glyphora
