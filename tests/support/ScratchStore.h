#pragma once
// A library file of its own for a test: a fresh folder of the test sandbox,
// so that no test sees another's rows.

#include "TestEnvironment.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"

#include <memory>
#include <string>

namespace glyphora::testing {

// The folder is named after folderPrefix, which only helps to find it when a test fails.
inline DatabaseConfiguration scratchConfiguration(const std::string& name = "library.sqlite",
                                                  const std::string& folderPrefix = "store")
{
    DatabaseConfiguration configuration;
    configuration.file = makeTempDir(folderPrefix) / name;
    return configuration;
}

inline std::shared_ptr<Database> scratchDatabase() { return Database::open(scratchConfiguration()); }

} // namespace glyphora::testing
