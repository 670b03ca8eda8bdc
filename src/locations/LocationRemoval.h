#pragma once
// The removal of tags and locations with their fonts, as the confirmed
// removal runs it: on the action queue, the removable tags go in one store
// write; when a location was among them, access to the remaining locations is
// renewed. Back on the main queue the ids of the fonts that write removed are
// announced as "didRemovedFonts", also when the renewal failed afterwards,
// since the fonts are gone either way. A removal whose write failed rejects
// the promise, so the caller reports it as a failure.

#include "foundation/Promise.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/TagRepo.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class LocationRemoval {
public:
    struct Outcome {
        // The ids of the fonts the committed write removed.
        std::vector<std::string> removedFontIds;
        // The failure of the access renewal after the removal, if any.
        std::exception_ptr accessError;
    };

    // renewAccess is called after the write when renewsLocations is set
    // (normally the location accessor's refresh); it may throw.
    LocationRemoval(DispatchQueue actionQueue, std::function<void()> renewAccess,
                    std::optional<DatabaseConfiguration> configuration = std::nullopt);

    // The removal job; the promise settles on the main queue after the announcement.
    Promise<Outcome> remove(std::vector<TagRepo::RemovableTag> tags, bool renewsLocations) const;

private:
    DispatchQueue actionQueue_;
    std::function<void()> renewAccess_;
    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
