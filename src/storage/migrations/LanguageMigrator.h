#pragma once
// Removes the stored language records that the language-code classification
// rejects: invalid codes, and regional or script variants that no font lists
// without also listing the shorter code. Deleting a record takes it off every
// font's list.

#include "storage/DatabaseConfiguration.h"

namespace glyphora {

class LanguageMigrator {
public:
    explicit LanguageMigrator(DatabaseConfiguration config);
    virtual ~LanguageMigrator() = default;

    // Judges every record, then deletes the rejected ones, in one write
    // transaction. Throws the store's error.
    virtual void migrate();

private:
    DatabaseConfiguration config_;
};

} // namespace glyphora
