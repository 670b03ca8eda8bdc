#pragma once
// Syncing remote locations: the one per process that knows which folders are
// syncing, when a location is due, and how one folder's sync runs: its marker
// is read, the catalogue mirrored into the folder, and the new state written
// back with the time of the sync.

#include "foundation/Promise.h"
#include "foundation/SimpleNotifier.h"
#include "locations/DirMetaManager.h"
#include "locations/LocationStoring.h"
#include "locations/RemoteLocations.h"
#include "remote/FamilyPackage.h"
#include "remote/GoogleSource.h"
#include "storage/StoredObject.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class RemoteDownloader;
class UserDefaults;

class RemoteManager final : public RemoteLocations {
public:
    enum class ManagerError {
        couldNotAccessDir,   // the folder is not there or not writable
        notARemoteLocation,  // the folder's marker names no remote of a known kind
        couldNotWriteMeta,   // the folder record to save a marker for is no longer stored
    };

    struct Settings {
        // The catalogue endpoint; empty (the default) makes every sync fail with invalidURL.
        std::string catalogueURL;
        long appVersion = 0;
        // Asked at each sync, so that a change of the setting holds from the next one.
        std::function<bool()> attachClassificationTags = [] { return true; };
        // When given, asked at each sync in place of catalogueURL: an address
        // set after a sync failed for want of it serves the next one.
        std::function<std::string()> currentCatalogueURL;
    };

    // The linked folders and the legacy record ("sync" in the defaults) are
    // needed only by the operations on stored locations.
    RemoteManager(Settings settings, std::shared_ptr<RemoteDownloader> downloader, DirMetaManager metaManager = {},
                  std::shared_ptr<LocationStoring> locations = nullptr,
                  std::shared_ptr<UserDefaults> legacyDefaults = nullptr);
    ~RemoteManager() override;
    // The schedule's timer refers to the manager, so it stays where it was made.
    RemoteManager(const RemoteManager&) = delete;
    RemoteManager& operator=(const RemoteManager&) = delete;

    // The id of the one remote location's tag ("//Google").
    static std::string remoteTagId();
    // "downloads/Google" in the program's data folder: the default folder of the remote location.
    static std::filesystem::path remoteStorageDirectory();
    // The same, made when missing; throws std::filesystem::filesystem_error.
    static std::filesystem::path createRemoteStorageDirectory();

    // --- The remote-location service of the storage manager (main thread)
    std::optional<std::string> remoteName(const std::filesystem::path& folder) override;
    bool isRemoteLocation(const std::filesystem::path& folder) override;
    // Moves a remote that an older version kept in the defaults into the
    // marker of the "//Google" location; the legacy entries go once the
    // marker is written or was there already.
    void migrateGoogleRemote() override;
    // Syncs the due remote locations now and then again after every interval.
    void scheduleSync(std::chrono::seconds interval, std::chrono::seconds dueAfter, SyncedHandler handler) override;
    void saveRemote(const Remote& remote, ObjectKey directory) override;
    Promise<RemoteSync> sync(ObjectKey directory, std::shared_ptr<Progression> progression) override;

    // The stored remote locations whose last sync lies more than `dueAfter` back.
    std::vector<LocationStoring::Location> dueRemotes(std::chrono::seconds dueAfter);
    // Whether a stored remote location has a marker naming a remote.
    bool hasRemoteLocation();
    // The stored remote location, if any.
    std::optional<LocationStoring::Location> remoteLocation();
    // Runs the body with the folder of the location of the tag while access
    // to it is open. Throws Error<ManagerError>(couldNotAccessDir) when the
    // tag has no stored location, and what reaching the folder throws.
    void withLocation(const std::string& tagId, const std::function<void(const std::filesystem::path&)>& body);

    // Due when the last sync lies more than `dueAfter` back.
    static bool isDue(Date lastSync, Date now, std::chrono::seconds dueAfter);

    // Main queue only. Rejected with Error<RemoteSyncError>(alreadySyncing)
    // while the folder syncs, with couldNotAccessDir when the folder cannot be
    // written, with the catalogue's error; settled on the main queue after the
    // new state was written into the marker.
    Promise<GoogleSource::Sync> syncFolder(const std::filesystem::path& folder, GoogleSource::Progress progress = {});
    bool isSyncing(const std::filesystem::path& folder) const;

    // How the last sync of each stored remote location ended, by its tag's
    // id: why it failed, or none after one that worked and before the first.
    // A sync refused because one runs already leaves it as it was. Main queue.
    std::optional<std::string> lastSyncFailure(const std::string& tagId) const;
    // Told on the main queue when the outcome of a location's last sync changes.
    [[nodiscard]] SimpleNotifier<Void>::SubscriptionPtr onSyncStatusChange(std::function<void()> handler);

    // The folder's Google state; throws as DirMetaManager::remote, and
    // Error<ManagerError>(notARemoteLocation) for a remote of another kind.
    GoogleSourceState googleState(const std::filesystem::path& folder) const;
    // Rewrite the marker with one option of the state changed; the rest of the
    // state and the time of the last sync stay as they were. Throw as
    // googleState() and std::system_error when the marker cannot be written.
    void updateFormat(const std::filesystem::path& folder, GoogleSourceState::ItemFormat format) const;
    void updateIncludeForeign(const std::filesystem::path& folder, bool includeForeign) const;

    const DirMetaManager& metaManager() const { return metaManager_; }

private:
    struct Schedule;
    void syncDue(std::chrono::seconds dueAfter, const SyncedHandler& handler);
    void arm(std::weak_ptr<Schedule> schedule);
    void updateState(const std::filesystem::path& folder,
                     const std::function<void(GoogleSourceState&)>& change) const;

    Settings settings_;
    std::shared_ptr<RemoteDownloader> downloader_;
    DirMetaManager metaManager_;
    std::shared_ptr<std::set<std::filesystem::path>> syncing_ = std::make_shared<std::set<std::filesystem::path>>();
    std::shared_ptr<LocationStoring> locations_;
    std::shared_ptr<UserDefaults> legacyDefaults_;
    // The running schedule; its timer holds it weakly, so replacing or
    // dropping it ends that timer.
    std::shared_ptr<Schedule> schedule_;
    // Shared with the syncs' continuations, which may settle after the manager is gone.
    struct SyncStatus {
        std::map<std::string, std::string> failures;
        SimpleNotifier<Void> changed;
    };
    std::shared_ptr<SyncStatus> syncStatus_ = std::make_shared<SyncStatus>();
};

} // namespace glyphora
