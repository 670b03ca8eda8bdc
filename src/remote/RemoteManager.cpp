#include "remote/RemoteManager.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "locations/RemoteLocations.h"
#include "remote/RemoteDownloader.h"

#include <unistd.h>

namespace glyphora {

RemoteManager::RemoteManager(Settings settings, std::shared_ptr<RemoteDownloader> downloader,
                             DirMetaManager metaManager)
    : settings_(std::move(settings)), downloader_(std::move(downloader)), metaManager_(std::move(metaManager))
{
}

bool RemoteManager::isDue(Date lastSync, Date now, std::chrono::seconds dueAfter)
{
    return now - lastSync > dueAfter;
}

bool RemoteManager::isSyncing(const std::filesystem::path& folder) const
{
    return syncing_->contains(folder.lexically_normal());
}

Promise<GoogleSource::Sync> RemoteManager::syncFolder(const std::filesystem::path& folder,
                                                      GoogleSource::Progress progress)
{
    using Result = GoogleSource::Sync;
    const std::filesystem::path key = folder.lexically_normal();
    if (syncing_->contains(key))
        return Promise<Result>::rejected(Error<RemoteSyncError>(RemoteSyncError::alreadySyncing, folder.string()));
    if (!std::filesystem::is_directory(folder) || ::access(folder.c_str(), W_OK) != 0) {
        Logger::warning({"Could not access remote dir", folder.string()});
        return Promise<Result>::rejected(Error<ManagerError>(ManagerError::couldNotAccessDir, folder.string()));
    }
    Remote remote;
    try {
        remote = metaManager_.remote(folder);
    } catch (const std::exception& error) {
        return Promise<Result>::rejected(Error<ManagerError>(ManagerError::notARemoteLocation, error.what()));
    }
    auto state = std::dynamic_pointer_cast<const GoogleSourceState>(remote.state);
    if (!state)
        return Promise<Result>::rejected(Error<ManagerError>(ManagerError::notARemoteLocation, folder.string()));

    auto api = std::make_shared<GoogleAPI>(settings_.catalogueURL, settings_.appVersion, downloader_);
    GoogleSource source(*state, settings_.attachClassificationTags, api, downloader_);
    syncing_->insert(key);
    Promise<Result> result;
    source.sync(folder, std::move(progress))
        .then(
            DispatchQueue::main(),
            [result, folder, key, syncing = syncing_, meta = metaManager_](const Result& sync) {
                syncing->erase(key);
                try {
                    // The marker as it is now, with the new state and the time of this sync.
                    DirMeta marker = meta.read(folder);
                    Remote updated = marker.remote.value_or(Remote{});
                    updated.state = std::make_shared<const GoogleSourceState>(sync.newState);
                    updated.lastSync = std::chrono::system_clock::now();
                    marker.remote = updated;
                    meta.write(marker, folder);
                    result.fulfil(sync);
                } catch (...) {
                    result.reject(std::current_exception());
                }
            },
            [result, key, syncing = syncing_](std::exception_ptr error) {
                syncing->erase(key);
                result.reject(error);
            });
    return result;
}

GoogleSourceState RemoteManager::googleState(const std::filesystem::path& folder) const
{
    auto state = std::dynamic_pointer_cast<const GoogleSourceState>(metaManager_.remote(folder).state);
    if (!state)
        throw Error<ManagerError>(ManagerError::notARemoteLocation, folder.string());
    return *state;
}

void RemoteManager::updateState(const std::filesystem::path& folder,
                                const std::function<void(GoogleSourceState&)>& change) const
{
    DirMeta marker = metaManager_.read(folder);
    if (!marker.remote)
        throw Error<ManagerError>(ManagerError::notARemoteLocation, folder.string());
    auto current = std::dynamic_pointer_cast<const GoogleSourceState>(marker.remote->state);
    if (!current)
        throw Error<ManagerError>(ManagerError::notARemoteLocation, folder.string());
    GoogleSourceState state = *current;
    change(state);
    marker.remote->state = std::make_shared<const GoogleSourceState>(std::move(state));
    marker.description = DirMeta::appDescription;
    marker.version = DirMeta::currentVersion;
    metaManager_.write(marker, folder);
}

void RemoteManager::updateFormat(const std::filesystem::path& folder, GoogleSourceState::ItemFormat format) const
{
    updateState(folder, [format](GoogleSourceState& state) { state.preferredFormat = format; });
}

void RemoteManager::updateIncludeForeign(const std::filesystem::path& folder, bool includeForeign) const
{
    updateState(folder, [includeForeign](GoogleSourceState& state) { state.includeForeign = includeForeign; });
}

} // namespace glyphora
