#pragma once
// The shared records of variation axes, one per axis tag. The repository
// finds a tag's record or creates it once, caches what it found, and keeps the
// stored name right: a registered or known axis always carries the program's
// name for it, and any other axis keeps the first name it was stored under
// (another font naming it differently only leaves a warning in the log).
// Records are created or renamed only inside a write transaction of its
// database instance; the repository belongs to that instance's thread.

#include "storage/ManagedVarAxis.h"
#include "storage/repos/RecordCache.h"
#include "storage/StorableVarAxis.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class Database;

class VariationRepo {
public:
    // This thread's instance of the default configuration; its open error passes on.
    VariationRepo();
    explicit VariationRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    // The record of every axis, axes repeating an earlier id dropped, in the
    // order of the axes, created where none is stored. Inside a write transaction.
    std::vector<ManagedVarAxis> axes(const std::vector<StorableVarAxis>& axes);
    // One new record per axis, named by its preferred name, else its own name.
    // The ids must not be stored yet. Inside a write transaction.
    std::vector<ManagedVarAxis> add(const std::vector<StorableVarAxis>& axes);

private:
    void applyNamingRule(const StorableVarAxis& axis, ManagedVarAxis& record);

    std::shared_ptr<Database> db_;
    RecordCache<ManagedVarAxis, std::int64_t> cache_;
};

} // namespace glyphora
