#pragma once
// What the storage manager asks of the remote-location service: the marker
// file of a folder, the migration of an older remote layout, the periodic
// sync of remote locations and the download phase of one location's sync
// (the storage manager imports what it fetched as a job of its own). The
// remote catalogue provides the service.

#include "foundation/Progression.h"
#include "foundation/Promise.h"
#include "locations/DirMeta.h"
#include "locations/RemoteSync.h"
#include "storage/StoredObject.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

// Thrown (as Error<RemoteSyncError>, carried by a failed sync) when a sync
// of the location is already running in the background.
enum class RemoteSyncError { alreadySyncing };

class RemoteLocations {
public:
    // Called on the main queue for each remote location the schedule has
    // downloaded something into, with its folder record's key and what the
    // download fetched.
    using SyncedHandler = std::function<void(ObjectKey directory, const RemoteSync& sync)>;

    virtual ~RemoteLocations() = default;

    // "Google" when the folder's marker declares a remote, else none.
    virtual std::optional<std::string> remoteName(const std::filesystem::path& folder) = 0;
    virtual bool isRemoteLocation(const std::filesystem::path& folder) = 0;
    virtual void migrateGoogleRemote() = 0;
    virtual void scheduleSync(std::chrono::seconds interval, std::chrono::seconds dueAfter, SyncedHandler handler) = 0;
    // Writes the marker declaring the remote into the stored folder. Throws.
    virtual void saveRemote(const Remote& remote, ObjectKey directory) = 0;
    // The download phase of one stored remote location (main thread). The
    // progression counts the families fetched. Settled on the main queue,
    // after the marker holds the new state.
    virtual Promise<RemoteSync> sync(ObjectKey directory, std::shared_ptr<Progression> progression) = 0;
};

} // namespace glyphora
