#pragma once
// The progress of one import run: the run sets how many files it will read
// (new and changed ones) and adds one per file read, from any thread.

#include "foundation/ProgressUpdatable.h"

#include <cstdint>

namespace glyphora {

class ImportProgression : public ProgressUpdatable {
public:
    // Called once per run, on the run's thread, before any increment.
    virtual void setTotal(std::int64_t total) = 0;
};

} // namespace glyphora
