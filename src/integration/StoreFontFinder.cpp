#include "integration/StoreFontFinder.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"

namespace glyphora {

FontFinder storeFontFinder(std::optional<DatabaseConfiguration> configuration)
{
    return [configuration](const StorePredicate& predicate) {
        std::vector<ManagedFont> fonts;
        try {
            FontRepo repo = configuration ? FontRepo(Database::open(*configuration)) : FontRepo();
            auto results = repo.results(predicate);
            for (std::size_t i = 0, count = results->count(); i < count; ++i)
                fonts.push_back((*results)[i]);
        } catch (const std::exception& error) {
            Support::logger().warning({"Could not find fonts for auto activation", error.what()});
        }
        return fonts;
    };
}

std::function<std::shared_ptr<void>()> storeHold(std::optional<DatabaseConfiguration> configuration)
{
    return [configuration]() -> std::shared_ptr<void> {
        try {
            return configuration ? Database::open(*configuration) : Database::open();
        } catch (const std::exception&) {
            return nullptr;
        }
    };
}

} // namespace glyphora
