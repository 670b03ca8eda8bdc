#pragma once
// Syncing remote locations: the one per process that knows which folders are
// syncing, when a location is due, and how one folder's sync runs: its marker
// is read, the catalogue mirrored into the folder, and the new state written
// back with the time of the sync.

#include "foundation/Promise.h"
#include "locations/DirMetaManager.h"
#include "remote/FamilyPackage.h"
#include "remote/GoogleSource.h"
#include "storage/StoredObject.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace glyphora {

class RemoteDownloader;

class RemoteManager {
public:
    enum class ManagerError {
        couldNotAccessDir,   // the folder is not there or not writable
        notARemoteLocation,  // the folder's marker names no remote of a known kind
    };

    struct Settings {
        // The catalogue endpoint; empty (the default) makes every sync fail with invalidURL.
        std::string catalogueURL;
        long appVersion = 0;
        bool attachClassificationTags = true;
    };

    RemoteManager(Settings settings, std::shared_ptr<RemoteDownloader> downloader, DirMetaManager metaManager = {});

    // Due when the last sync lies more than `dueAfter` back.
    static bool isDue(Date lastSync, Date now, std::chrono::seconds dueAfter);

    // Main queue only. Rejected with Error<RemoteSyncError>(alreadySyncing)
    // while the folder syncs, with couldNotAccessDir when the folder cannot be
    // written, with the catalogue's error; settled on the main queue after the
    // new state was written into the marker.
    Promise<GoogleSource::Sync> syncFolder(const std::filesystem::path& folder, GoogleSource::Progress progress = {});
    bool isSyncing(const std::filesystem::path& folder) const;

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
    void updateState(const std::filesystem::path& folder,
                     const std::function<void(GoogleSourceState&)>& change) const;

    Settings settings_;
    std::shared_ptr<RemoteDownloader> downloader_;
    DirMetaManager metaManager_;
    std::shared_ptr<std::set<std::filesystem::path>> syncing_ = std::make_shared<std::set<std::filesystem::path>>();
};

} // namespace glyphora
