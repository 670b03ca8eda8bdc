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
    // Runs the due steps; throws.
    virtual void migrate(ProgressUpdatable& progression) = 0;
};

} // namespace glyphora
