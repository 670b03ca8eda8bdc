#pragma once
// The shared records of feature and format keys ("OpenType",
// "commonLigatures"). Faces link to one record per key; the repository finds
// a key's record or creates it once, and keeps what it found in a cache so
// that a key shared by many faces is read from the database once.
//
// Records are created only inside a write transaction of the repository's
// database instance; lookups may run outside one. The repository, its cache
// and its records belong to the thread of that instance.

#include "storage/ManagedFeature.h"
#include "storage/ManagedFont.h"
#include "storage/repos/RecordCache.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class FeatureRepo {
public:
    // This thread's instance of the default configuration; its open error passes on.
    FeatureRepo();
    explicit FeatureRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    // The record of every name, repeats dropped (first place kept): the records
    // created for names not stored yet come first, then the stored ones, each
    // group in the order of the names. Inside a write transaction.
    std::vector<ManagedFeature> features(const std::vector<std::string>& names);
    // The stored record of the name; none when there is none (nothing is created).
    std::optional<ManagedFeature> existingFeature(const std::string& name);
    // One new record per name, in the order of the names. The names must not
    // be stored yet. Inside a write transaction.
    std::vector<ManagedFeature> add(const std::vector<std::string>& names);
    // True when a record of the name exists and the face's feature list holds it.
    bool hasFeature(const ManagedFont& font, const std::string& name);

private:
    std::shared_ptr<Database> db_;
    RecordCache<ManagedFeature, std::string> cache_;
};

} // namespace glyphora
