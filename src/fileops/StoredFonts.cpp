#include "fileops/StoredFonts.h"

#include "foundation/Support.h"
#include "storage/repos/FontRepo.h"

namespace glyphora {

std::shared_ptr<Database> StoredFonts::database() const
{
    return configuration_ ? Database::open(*configuration_) : Database::open();
}

std::optional<ManagedFont> StoredFonts::storedFont(const std::string& id) const
{
    try {
        return FontRepo(database()).font(id);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not read font", id, error.what()});
        return std::nullopt;
    }
}

} // namespace glyphora
