#include "remote/RemoteManager.h"

#include "foundation/DateFormats.h"

#include "remote/FamilyPackage.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/RemoteMetaPrefsStorage.h"
#include "library/Tag.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/paths/Paths.h"
#include "remote/RemoteDownloader.h"

#include <algorithm>
#include <map>

#include <unistd.h>

namespace glyphora {

namespace {

std::string describeError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

struct RemoteManager::Schedule {
    std::chrono::seconds interval;
    std::chrono::seconds dueAfter;
    SyncedHandler handler;
};

RemoteManager::RemoteManager(Settings settings, std::shared_ptr<RemoteDownloader> downloader,
                             DirMetaManager metaManager, std::shared_ptr<LocationStoring> locations,
                             std::shared_ptr<UserDefaults> legacyDefaults)
    : settings_(std::move(settings)), downloader_(std::move(downloader)), metaManager_(std::move(metaManager)),
      locations_(std::move(locations)), legacyDefaults_(std::move(legacyDefaults))
{
}

RemoteManager::~RemoteManager() = default;

std::string RemoteManager::remoteTagId()
{
    return Tag::fromDirectoryPath(Remote::rawValue(Remote::RemoteType::Google)).id();
}

std::filesystem::path RemoteManager::remoteStorageDirectory()
{
    return paths::applicationSupport() / "downloads" / "Google";
}

std::filesystem::path RemoteManager::createRemoteStorageDirectory()
{
    std::filesystem::path folder = remoteStorageDirectory();
    std::filesystem::create_directories(folder);
    return folder;
}

// ---- The service of the storage manager

std::optional<std::string> RemoteManager::remoteName(const std::filesystem::path& folder)
{
    return metaManager_.remoteType(folder);
}

bool RemoteManager::isRemoteLocation(const std::filesystem::path& folder)
{
    return metaManager_.hasRemote(folder);
}

std::optional<LocationStoring::Location> RemoteManager::remoteLocation()
{
    if (!locations_)
        return std::nullopt;
    try {
        return locations_->location(remoteTagId());
    } catch (const std::exception& error) {
        Logger::verbose({"Could not look up the remote location", error.what()});
        return std::nullopt;
    }
}

bool RemoteManager::hasRemoteLocation()
{
    std::optional<LocationStoring::Location> location = remoteLocation();
    if (!location)
        return false;
    bool has = false;
    try {
        locations_->withAccess(*location, [&](const std::filesystem::path& folder) { has = metaManager_.hasRemote(folder); });
    } catch (const std::exception&) {
        return false;
    }
    return has;
}

void RemoteManager::withLocation(const std::string& tagId,
                                 const std::function<void(const std::filesystem::path&)>& body)
{
    std::optional<LocationStoring::Location> location = locations_ ? locations_->location(tagId) : std::nullopt;
    if (!location)
        throw Error<ManagerError>(ManagerError::couldNotAccessDir, "no stored location for " + tagId);
    locations_->withAccess(*location, body);
}

void RemoteManager::saveRemote(const Remote& remote, ObjectKey directory)
{
    std::optional<LocationStoring::Location> location = locations_ ? locations_->location(directory) : std::nullopt;
    if (!location)
        throw Error<ManagerError>(ManagerError::couldNotWriteMeta, "the remote location is no longer stored");
    locations_->withAccess(*location, [&](const std::filesystem::path& folder) {
        DirMeta marker;
        marker.remote = remote;
        metaManager_.write(marker, folder);
    });
}

Promise<RemoteSync> RemoteManager::sync(ObjectKey directory, std::shared_ptr<Progression> progression)
{
    std::optional<LocationStoring::Location> location = locations_ ? locations_->location(directory) : std::nullopt;
    if (!location)
        return Promise<RemoteSync>::rejected(
            Error<ManagerError>(ManagerError::couldNotAccessDir, "the remote location is no longer stored"));
    std::filesystem::path folder;
    Remote remote;
    try {
        locations_->withAccess(*location, [&](const std::filesystem::path& resolved) { folder = resolved; });
    } catch (...) {
        return Promise<RemoteSync>::rejected(std::current_exception());
    }
    // A sync of the folder under way refuses this one before anything is
    // logged or downloaded.
    if (isSyncing(folder))
        return Promise<RemoteSync>::rejected(Error<RemoteSyncError>(RemoteSyncError::alreadySyncing, folder.string()));
    try {
        remote = metaManager_.remote(folder);
    } catch (const std::exception& error) {
        return Promise<RemoteSync>::rejected(Error<ManagerError>(ManagerError::notARemoteLocation, error.what()));
    }
    Logger::info({"Syncing", location->tagName, Remote::rawValue(remote.type), rfc1123String(remote.lastSync)});

    GoogleSource::Progress progress;
    if (progression) {
        progress.setTotal = [progression](std::size_t total) {
            progression->setTotal(static_cast<std::int64_t>(total));
        };
        progress.advance = [progression] { progression->increment(); };
    }
    Promise<RemoteSync> result;
    const std::string tagId = location->tagName.value_or("");
    std::weak_ptr<SyncStatus> weakStatus = syncStatus_;
    // Every sync, scheduled or asked for, leaves its outcome where the
    // location's empty list can tell it.
    auto record = [weakStatus, tagId](std::optional<std::string> failure) {
        auto status = weakStatus.lock();
        if (!status)
            return;
        const auto found = status->failures.find(tagId);
        const std::optional<std::string> before =
            found == status->failures.end() ? std::nullopt : std::optional<std::string>(found->second);
        if (failure)
            status->failures[tagId] = *failure;
        else
            status->failures.erase(tagId);
        if (before != failure)
            status->changed.notify();
    };
    syncFolder(folder, std::move(progress))
        .then(
            DispatchQueue::main(),
            [result, record](const GoogleSource::Sync& done) {
                record(std::nullopt);
                result.fulfil(done.remoteSync());
            },
            [result, record](std::exception_ptr error) {
                bool running = false;
                try {
                    std::rethrow_exception(error);
                } catch (const Error<RemoteSyncError>& failure) {
                    running = failure.code == RemoteSyncError::alreadySyncing;
                } catch (...) {
                }
                if (!running)
                    record(describeError(error));
                result.reject(error);
            });
    return result;
}

std::optional<std::string> RemoteManager::lastSyncFailure(const std::string& tagId) const
{
    const auto found = syncStatus_->failures.find(tagId);
    if (found == syncStatus_->failures.end())
        return std::nullopt;
    return found->second;
}

SimpleNotifier<Void>::SubscriptionPtr RemoteManager::onSyncStatusChange(std::function<void()> handler)
{
    return syncStatus_->changed.subscribe([handler = std::move(handler)](const Void&) { handler(); });
}

std::vector<LocationStoring::Location> RemoteManager::dueRemotes(std::chrono::seconds dueAfter)
{
    std::vector<LocationStoring::Location> due;
    std::optional<LocationStoring::Location> location = remoteLocation();
    if (!location)
        return due;
    const Date now = std::chrono::system_clock::now();
    try {
        locations_->withAccess(*location, [&](const std::filesystem::path& folder) {
            if (isDue(metaManager_.remote(folder).lastSync, now, dueAfter))
                due.push_back(*location);
        });
    } catch (const std::exception& error) {
        // A folder or marker that cannot be read is not synced; it is tried again on the next tick.
        Logger::verbose({"Skipping remote location", error.what()});
    }
    return due;
}

void RemoteManager::syncDue(std::chrono::seconds dueAfter, const SyncedHandler& handler)
{
    for (const LocationStoring::Location& location : dueRemotes(dueAfter)) {
        const ObjectKey key = location.key;
        sync(key, Progression::make(100))
            .then(
                DispatchQueue::main(),
                [handler, key](const RemoteSync& fetched) {
                    const bool changed = std::any_of(fetched.downloads.begin(), fetched.downloads.end(),
                                                     [](const RemoteSync::Download& d) { return d.succeeded; });
                    if (changed && handler)
                        handler(key, fetched);
                },
                [](std::exception_ptr error) { Logger::warning({"Could not sync", describeError(error)}); });
    }
}

void RemoteManager::arm(std::weak_ptr<Schedule> weak)
{
    auto schedule = weak.lock();
    if (!schedule)
        return;
    DispatchQueue::main().asyncAfter(schedule->interval, [this, weak] {
        // Gone when the manager was destroyed or a new schedule replaced this one.
        auto current = weak.lock();
        if (!current)
            return;
        syncDue(current->dueAfter, current->handler);
        arm(weak);
    });
}

void RemoteManager::scheduleSync(std::chrono::seconds interval, std::chrono::seconds dueAfter, SyncedHandler handler)
{
    schedule_ = std::make_shared<Schedule>(Schedule{interval, dueAfter, std::move(handler)});
    // What unpacks killed in the last run left. A sync the user started
    // before the schedule was set may be unpacking there now: its folders
    // are not left over, and it clears the old ones itself.
    if (std::optional<LocationStoring::Location> location = remoteLocation()) {
        try {
            locations_->withAccess(*location, [this](const std::filesystem::path& folder) {
                if (!isSyncing(folder))
                    FamilyPackage::removeStagingFolders(folder);
            });
        } catch (const std::exception& error) {
            Logger::verbose({"Could not look for staging folders", error.what()});
        }
    }
    syncDue(dueAfter, schedule_->handler);
    arm(schedule_);
}

void RemoteManager::migrateGoogleRemote()
{
    if (!legacyDefaults_)
        return;
    const std::string name = Remote::rawValue(Remote::RemoteType::Google);
    RemoteMetaPrefsStorage legacy(legacyDefaults_, "sync");
    const std::map<std::string, Date> entries = legacy.load();
    const auto last = entries.find(name);
    if (last == entries.end())
        return;
    std::optional<LocationStoring::Location> location = remoteLocation();
    if (!location) {
        Logger::warning({"No Google remote found to migrate"});
        return;
    }
    std::string readError;
    try {
        Remote existing;
        locations_->withAccess(*location,
                               [&](const std::filesystem::path& folder) { existing = metaManager_.remote(folder); });
        Logger::warning({"Found existing remote meta when migrating legacy", Remote::rawValue(existing.type)});
        legacy.remove(name);
        return;
    } catch (const std::exception& error) {
        readError = error.what();
    }
    Logger::info({"Migrating Google remote...", rfc1123String(last->second), readError});

    GoogleSourceState state;
    state.preferredFormat = GoogleSourceState::ItemFormat::static_;
    state.includeForeign = false;
    const auto modified = entries.find(name + ".mod");
    state.legacySync = modified != entries.end() ? modified->second : last->second;
    const Remote remote{Remote::RemoteType::Google, last->second,
                        std::make_shared<const GoogleSourceState>(std::move(state))};
    try {
        saveRemote(remote, location->key);
        legacy.remove(name);
        Logger::info({"Migrating Google remote done"});
    } catch (const Error<ManagerError>& error) {
        if (error.code != ManagerError::couldNotWriteMeta)
            throw;
        Logger::warning({"Could not migrate Google remote, dir missing"});
    } catch (const std::exception& error) {
        Logger::error({"Failed migrating Google remote", error.what()});
    }
}

bool RemoteManager::isDue(Date lastSync, Date now, std::chrono::seconds dueAfter)
{
    // A last sync further ahead of now than the interval cannot be right (a
    // clock set back, or a marker written by hand): the folder syncs rather
    // than waiting for that date.
    if (lastSync > now && lastSync - now > dueAfter)
        return true;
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
        Logger::warning({"Remote storage dir is not writable", folder.string()});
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

    auto api = std::make_shared<GoogleAPI>(
        settings_.currentCatalogueURL ? settings_.currentCatalogueURL() : settings_.catalogueURL, settings_.appVersion,
        downloader_);
    const bool classifies = !settings_.attachClassificationTags || settings_.attachClassificationTags();
    GoogleSource source(*state, classifies, api, downloader_);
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
