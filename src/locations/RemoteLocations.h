#pragma once
// What the storage manager asks of the remote-location service: the marker
// file of a folder, the migration of an older remote layout, the periodic
// sync of remote locations and the two-phase sync of one (download, then an
// import job). The remote catalogue provides the service.

#include "foundation/Promise.h"
#include "locations/ImportRunning.h"
#include "storage/StoredObject.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace glyphora {

// Thrown (as Error<RemoteSyncError>, carried by a failed sync) when a sync
// of the location is already running in the background.
enum class RemoteSyncError { alreadySyncing };

class RemoteLocations {
public:
    // Called for each remote location the schedule has downloaded, with its folder record's key.
    using SyncedHandler = std::function<void(ObjectKey directory)>;

    virtual ~RemoteLocations() = default;

    // "Google" when the folder's marker declares a remote, else none.
    virtual std::optional<std::string> remoteName(const std::filesystem::path& folder) = 0;
    virtual bool isRemoteLocation(const std::filesystem::path& folder) = 0;
    virtual void migrateGoogleRemote() = 0;
    virtual void scheduleSync(std::chrono::seconds interval, std::chrono::seconds dueAfter, SyncedHandler handler) = 0;
    // Downloads what changed into the folder, then imports it as a storage job.
    virtual Promise<ImportSummary> syncRemote(ObjectKey directory, const std::string& tagId, bool skipsFolderTags) = 0;
};

} // namespace glyphora
