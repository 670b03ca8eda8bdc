#pragma once
// The migration of the data of older versions of the program. So far: the
// neutral value of a stored face, recomputed from what the library stores
// about it, by the rule that gives a face being read its value.

#include "storage/ManagedFont.h"

namespace glyphora {

class FeatureStorage;

class DataMigrator {
public:
    // The face's own neutral value from its stored traits and the format
    // facts of its stored keys, axes and bookmark; never marked as a
    // family's primary face. Stored through PrimaryFontRepo::recomputeNeutral,
    // which keeps a primary face's mark. Runs on the thread of the feature
    // storage's database instance.
    static double fontNeutralValue(const ManagedFont& font, FeatureStorage& featureStorage);
};

} // namespace glyphora
