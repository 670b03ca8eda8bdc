#include "storage/DatabaseConfiguration.h"

#include "foundation/Locks.h"
#include "base/paths/Paths.h"

#include <optional>

namespace glyphora {

namespace {

MutexProtected<std::optional<DatabaseConfiguration>>& installedDefault()
{
    static MutexProtected<std::optional<DatabaseConfiguration>> configuration;
    return configuration;
}

} // namespace

std::filesystem::path DatabaseConfiguration::defaultFile() { return paths::applicationSupport() / "library.sqlite"; }

DatabaseConfiguration DatabaseConfiguration::defaultConfiguration()
{
    if (auto installed = installedDefault().value())
        return *installed;
    DatabaseConfiguration configuration;
    configuration.file = defaultFile();
    return configuration;
}

void DatabaseConfiguration::setDefaultConfiguration(DatabaseConfiguration configuration)
{
    installedDefault().setValue(std::move(configuration));
}

} // namespace glyphora
