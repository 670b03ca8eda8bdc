#pragma once
// The step of the data migration that makes the tag of every linked folder
// carry the folder's current path. A tag whose name begins with "//" keeps
// its name: that form does not follow the path.

#include "storage/DatabaseConfiguration.h"

namespace glyphora {

class DirMigrator {
public:
    explicit DirMigrator(DatabaseConfiguration dbConfig);
    virtual ~DirMigrator() = default;

    // One write transaction over every linked folder. Throws the store's error.
    virtual void migrate();

private:
    DatabaseConfiguration dbConfig_;
};

} // namespace glyphora
