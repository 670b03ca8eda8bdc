#pragma once
// The data migration of an older library, as the start-up runs it before
// synchronising the locations.

#include "foundation/ProgressUpdatable.h"

#include <cstdint>

namespace glyphora {

class DataMigrating {
public:
    virtual ~DataMigrating() = default;
    virtual bool needsMigration() = 0;
    // The number of progress steps; throws.
    virtual std::int64_t estimatedWork() = 0;
    // Runs the due steps; throws. False when it stopped between two steps
    // (stop()), leaving the rest to the next start.
    virtual bool migrate(ProgressUpdatable& progression) = 0;
    // From any thread: a run under way ends before its next step, and one
    // not yet begun runs no step.
    virtual void stop() = 0;
};

} // namespace glyphora
