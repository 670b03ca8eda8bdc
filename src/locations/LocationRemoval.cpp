#include "locations/LocationRemoval.h"

#include "foundation/Logger.h"
#include "storage/repos/BookmarkRelationManager.h"

namespace glyphora {

LocationRemoval::LocationRemoval(DispatchQueue actionQueue, std::function<void()> renewAccess,
                                 std::optional<DatabaseConfiguration> configuration)
    : actionQueue_(std::move(actionQueue)), renewAccess_(std::move(renewAccess)),
      configuration_(std::move(configuration))
{
}

Promise<LocationRemoval::Outcome> LocationRemoval::remove(std::vector<TagRepo::RemovableTag> tags,
                                                          bool renewsLocations) const
{
    Promise<Outcome> result;
    if (tags.empty()) {
        result.fulfil({});
        return result;
    }
    auto removal = Promise<Outcome>::async(
        actionQueue_, [tags = std::move(tags), renewsLocations, renewAccess = renewAccess_,
                       configuration = configuration_]() -> Outcome {
            Outcome outcome;
            try {
                TagRepo repo(TagRepo::openDatabase(configuration));
                outcome.removedFontIds = repo.remove(tags);
            } catch (...) {
                Logger::error({"Could not remove tags"});
                throw;
            }
            if (renewsLocations && renewAccess) {
                try {
                    renewAccess();
                } catch (...) {
                    Logger::error({"Could not remove tags", "access to the locations was not renewed"});
                    outcome.accessError = std::current_exception();
                }
            }
            return outcome;
        });
    removal.whenSettled(DispatchQueue::main(), [result](const Promise<Outcome>::Outcome& settled) {
        if (settled.index() == 1) {
            result.reject(std::get<1>(settled));
            return;
        }
        const Outcome& outcome = std::get<0>(settled);
        Logger::info({"Deleted", std::to_string(outcome.removedFontIds.size())});
        if (!outcome.removedFontIds.empty())
            BookmarkRelationManager::announceRemovedFonts(outcome.removedFontIds);
        result.fulfil(outcome);
    });
    return result;
}

} // namespace glyphora
