#pragma once
// How the font menus and the font delegate read the library's store: the
// configured store (a test's, a second library's) or the user's own, opened
// anew for each read.

#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"

#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class StoredFonts {
public:
    explicit StoredFonts(std::optional<DatabaseConfiguration> configuration)
        : configuration_(std::move(configuration))
    {
    }

    std::shared_ptr<Database> database() const;
    // The stored font of that id; none, with the error logged, when the store cannot be read.
    std::optional<ManagedFont> storedFont(const std::string& id) const;

private:
    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
