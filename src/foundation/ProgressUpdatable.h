#pragma once
// The workers' side of a progress: the total of units expected and the units
// done. Workers on any thread may report at once; an implementation that shows
// progress merges the units on the main queue.

#include <cstdint>

namespace glyphora {

class ProgressUpdatable {
public:
    virtual ~ProgressUpdatable() = default;
    // Sets the units of work expected (never negative). Callable from any
    // thread. A receiver that keeps no total ignores it.
    virtual void setTotal(std::int64_t total) { (void)total; }
    // Adds one unit of work done. Callable from any thread.
    virtual void increment() = 0;
    // Adds `count` units (0 or more) of work done. Callable from any thread.
    virtual void increment(std::int64_t count)
    {
        for (std::int64_t i = 0; i < count; ++i)
            increment();
    }
};

} // namespace glyphora
