#pragma once
// The receiver of progress made one unit at a time. Workers on any thread may
// add to it at once; an implementation that shows progress merges the units
// on the main queue.

namespace glyphora {

class ProgressUpdatable {
public:
    virtual ~ProgressUpdatable() = default;
    // Adds one unit of work done. Callable from any thread.
    virtual void increment() = 0;
};

} // namespace glyphora
