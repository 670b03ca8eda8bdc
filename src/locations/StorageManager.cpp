#include "locations/StorageManager.h"

#include "foundation/ErrorText.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"

#include <algorithm>

namespace glyphora {

namespace {

std::string joinPaths(const std::vector<std::filesystem::path>& urls)
{
    std::string text;
    for (const auto& url : urls) {
        if (!text.empty())
            text += ", ";
        text += url.string();
    }
    return text;
}

std::string failureMessage(StorageManager::StorageError code)
{
    using E = StorageManager::StorageError;
    switch (code) {
    case E::failedMigration: return "failedMigration";
    case E::stoppedMigration: return "stoppedMigration";
    case E::failedSync: return "failedSync";
    case E::partlyFailedRemoteSync: return "partlyFailedRemoteSync";
    case E::failedRefresh: return "failedRefresh";
    case E::refreshInProgress: return "Refresh already in progress";
    case E::cannotRefreshNonDirectoryTag: return "cannotRefreshNonDirectoryTag";
    case E::couldNotGetDirectoryTag: return "couldNotGetDirectoryTag";
    case E::couldNotFindDirectory: return "couldNotFindDirectory";
    }
    return {};
}

} // namespace

StorageManager::Failure::Failure(StorageError code, std::exception_ptr underlying, std::int64_t failedCount)
    : Error<StorageError>(code, underlying ? failureMessage(code) + ": " + describeError(underlying) : failureMessage(code)),
      underlying(std::move(underlying)), failedCount(failedCount)
{
}

StorageManager::SourceTag StorageManager::SourceTag::subdir(std::filesystem::path base, std::filesystem::path relative)
{
    std::string id = base.string();
    while (id.size() > 1 && id.back() == '/')
        id.pop_back();
    id += "///" + relative.string();
    return {Kind::subdir, std::move(id), std::move(base), std::move(relative)};
}

DispatchQueue StorageManager::storageQueue()
{
    static const DispatchQueue queue(dispatchLabel("storage"));
    return queue;
}

std::shared_ptr<StorageManager> StorageManager::make(Services services, std::optional<DispatchQueue> queue)
{
    std::shared_ptr<StorageManager> manager(new StorageManager(std::move(services), queue ? *queue : storageQueue()));
    if (manager->services_.locations)
        manager->services_.locations->start();
    return manager;
}

StorageManager::StorageManager(Services services, DispatchQueue queue)
    : services_(std::move(services)), queue_(std::move(queue))
{
}

StorageManager::~StorageManager()
{
    if (services_.locations)
        services_.locations->stop();
}

void StorageManager::setDelegate(std::weak_ptr<StorageDelegate> delegate)
{
    std::lock_guard lock(lock_);
    delegate_ = std::move(delegate);
}

bool StorageManager::hasMigrationError() const
{
    std::lock_guard lock(lock_);
    return migrationError_ != nullptr;
}

std::exception_ptr StorageManager::storedMigrationError() const
{
    std::lock_guard lock(lock_);
    return migrationError_;
}

std::optional<StorageManager::Failure> StorageManager::migrationError() const
{
    const std::exception_ptr error = storedMigrationError();
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure;
    } catch (...) {
        return Failure(StorageError::failedMigration, error);
    }
}

bool StorageManager::stopMigration()
{
    std::shared_ptr<DataMigrating> migrator;
    {
        std::lock_guard lock(lock_);
        migrationStopped_ = true;
        migrator = migrator_;
    }
    if (migrator)
        migrator->stop();
    return migrator != nullptr;
}

bool StorageManager::stoppedByQuit(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure.code == StorageError::stoppedMigration;
    } catch (...) {
        return false;
    }
}

std::optional<Promise<ImportSummary>> StorageManager::lastRelocatedImport() const
{
    std::lock_guard lock(lock_);
    return lastRelocatedImport_;
}

std::string StorageManager::tag(const LocationStoring::Location& location)
{
    if (!location.tagName || location.tagName->empty()) {
        Logger::warning({"Could not extract tag from directory", location.url.string()});
        throw Failure(StorageError::couldNotGetDirectoryTag);
    }
    return *location.tagName;
}

// ---- The import body

ImportSummary StorageManager::importBody(const ImportRequest& request, bool allowMaterializingDataless,
                                         bool skipsFolderTags, Progression& progression)
{
    Preferences& preferences = Preferences::shared();
    ImportRunOptions options;
    options.autoClassifyTags = preferences.boolValue(Preferences::importClassificationTags());
    options.importDuplicates = preferences.boolValue(Preferences::importDuplicates());
    options.importHidden = preferences.boolValue(Preferences::importHidden());
    options.allowMaterializingDataless = allowMaterializingDataless;
    options.skipsFolderTags = skipsFolderTags;

    return services_.importer->run(request, options, progression, [&](const ImportSummary& summary) {
        std::function<void()> syncSystemTags;
        if (services_.openTagStorage)
            syncSystemTags = services_.openTagStorage();
        if (!preferences.boolValue(Preferences::hasImportedSystemCollections())) {
            if (syncSystemTags)
                syncSystemTags();
            preferences.set(true, Preferences::hasImportedSystemCollections());
        }

        std::shared_ptr<StorageDelegate> delegate;
        {
            std::lock_guard lock(lock_);
            delegate = delegate_.lock();
        }
        if (delegate)
            delegate->didSynchronize(summary.updated);
    });
}

// The preference is read once per process, on first use.
bool StorageManager::allowsMaterializingDataless()
{
    std::lock_guard guard(lock_);
    if (!allowMaterializingDataless_)
        allowMaterializingDataless_ = Preferences::shared().boolValue(Preferences::allowMaterializingDataless());
    return *allowMaterializingDataless_;
}

Promise<ImportSummary> StorageManager::queueImport(std::vector<std::string> tags, ImportRequest request,
                                                   bool skipsFolderTags, const char* debugMessage,
                                                   Completion completion,
                                                   std::optional<bool> allowMaterializingDataless)
{
    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    return runImport<ImportSummary>(
        std::move(tags), true, Progression::make(100),
        [weakSelf, request = std::move(request), skipsFolderTags, debugMessage, completion = std::move(completion),
         allowMaterializingDataless](Progression& progression) {
            auto self = weakSelf.lock();
            if (!self)
                return ImportSummary{};
            if (debugMessage)
                Logger::debug(debugMessage);
            ImportSummary summary =
                self->importBody(request, allowMaterializingDataless.value_or(self->allowsMaterializingDataless()),
                                 skipsFolderTags, progression);
            if (completion)
                completion(summary);
            return summary;
        });
}

// ---- Imports at the user's request

StorageManager::DirectoriesOutcome StorageManager::importDirectories(const std::vector<std::filesystem::path>& urls,
                                                                     DirectoryOptions options, Completion completion)
{
    std::vector<LocationStoring::Candidate> candidates;
    for (const auto& url : urls) {
        services_.locations->access(url);
        std::optional<std::string> name;
        if (services_.remotes)
            name = services_.remotes->remoteName(url);
        candidates.push_back({url, options, name});
    }

    LocationStoring::StoreOutcome stored = services_.locations->storeLocations(candidates);
    DirectoriesOutcome outcome;
    outcome.failures = std::move(stored.failed);
    ImportRequest request{ImportRequest::Source::directories, {}, {}, false};
    std::vector<std::filesystem::path> queuedURLs;
    for (const auto& location : stored.stored) {
        try {
            outcome.tags.push_back(tag(location));
            request.directories.push_back(location.key);
            queuedURLs.push_back(location.url);
        } catch (...) {
            outcome.failures.emplace_back(location.url, std::current_exception());
        }
    }
    if (request.directories.empty())
        return outcome;

    outcome.job = queueImport(outcome.tags, std::move(request), false, "Start import dirs", std::move(completion))
                      .catchError(DispatchQueue::main(), [queuedURLs](std::exception_ptr error) {
                          Logger::warning({"Failed importing directories", joinPaths(queuedURLs), describeError(error)});
                      });
    return outcome;
}

Promise<ImportSummary> StorageManager::importLocation(const LocationStoring::Location& location,
                                                      const std::string& tagId, bool skipsFolderTags,
                                                      const char* debugMessage)
{
    return queueImport({tagId}, {ImportRequest::Source::directories, {location.key}, {}, false}, skipsFolderTags,
                       debugMessage);
}

StorageManager::DirectoryOutcome StorageManager::importDirectory(const std::filesystem::path& url,
                                                                 DirectoryOptions options,
                                                                 const std::optional<std::string>& name)
{
    services_.locations->access(url);
    std::optional<std::string> remote = services_.remotes ? services_.remotes->remoteName(url) : std::nullopt;
    LocationStoring::StoreOutcome stored = services_.locations->storeLocations({{url, options, remote ? remote : name}});
    if (stored.stored.empty()) {
        if (!stored.failed.empty() && stored.failed.front().second)
            std::rethrow_exception(stored.failed.front().second);
        throw Failure(StorageError::couldNotFindDirectory);
    }
    const LocationStoring::Location& location = stored.stored.front();
    std::string tagId = tag(location);
    Promise<ImportSummary> job =
        importLocation(location, tagId, false, "Start import dir")
            .catchError(DispatchQueue::main(), [url](std::exception_ptr error) {
                Logger::warning({"Failed importing directory", url.string(), describeError(error)});
            });
    return {std::move(tagId), std::move(job)};
}

Promise<ImportSummary> StorageManager::importFiles(const std::vector<std::filesystem::path>& urls,
                                                   Completion completion)
{
    if (urls.empty())
        return Promise<ImportSummary>::fulfilled({});
    // Files chosen one by one may always be fetched from the cloud.
    return queueImport({manualTag}, {ImportRequest::Source::files, {}, urls, false}, false, "Start import files",
                       std::move(completion), true)
        .catchError(DispatchQueue::main(), [urls](std::exception_ptr error) {
            Logger::warning({"Failed importing files", describeError(error), joinPaths(urls)});
        });
}

Promise<ImportSummary> StorageManager::importFontBook()
{
    Preferences& preferences = Preferences::shared();
    preferences.set(true, Preferences::importSystemFonts());
    const std::string hidden = std::string("#") + fontBookTag;
    Preferences::StringArray hiddenTags = preferences.stringArray(Preferences::hiddenTags());
    const auto kept = std::remove(hiddenTags.begin(), hiddenTags.end(), hidden);
    if (kept != hiddenTags.end()) {
        hiddenTags.erase(kept, hiddenTags.end());
        preferences.set(hiddenTags, Preferences::hiddenTags());
    }

    return queueImport({fontBookTag}, {ImportRequest::Source::fontBook, {}, {}, false}, false,
                       "Start import Font Book")
        .catchError(DispatchQueue::main(), [](std::exception_ptr error) {
            Logger::warning({"Failed refreshing system", describeError(error)});
        });
}

// ---- Start-up

Promise<Void> StorageManager::start()
{
    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    queueMigrate().then(DispatchQueue::main(), [weakSelf](const Void&) {
        if (auto self = weakSelf.lock(); self && self->services_.remotes)
            self->services_.remotes->migrateGoogleRemote();
    });
    return queueSyncImports().then(DispatchQueue::main(), [weakSelf](const Void&) {
        if (auto self = weakSelf.lock())
            self->syncRemotes();
    });
}

Promise<Void> StorageManager::queueMigrate()
{
    std::shared_ptr<DataMigrating> migrator;
    if (services_.makeMigrator)
        migrator = services_.makeMigrator();
    if (!migrator || !migrator->needsMigration())
        return Promise<Void>::fulfilled({});
    {
        std::lock_guard lock(lock_);
        if (migrationStopped_)
            migrator->stop();
        migrator_ = migrator;
    }

    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    return runImport<Void>({allTag}, true, Progression::make(100),
                           [weakSelf, migrator](Progression& progression) {
                               bool whole = false;
                               try {
                                   progression.setTotal(migrator->estimatedWork());
                                   whole = migrator->migrate(progression);
                               } catch (...) {
                                   auto failure = std::make_exception_ptr(
                                       Failure(StorageError::failedMigration, std::current_exception()));
                                   if (auto self = weakSelf.lock()) {
                                       std::lock_guard lock(self->lock_);
                                       self->migrationError_ = failure;
                                   }
                                   std::rethrow_exception(failure);
                               }
                               auto self = weakSelf.lock();
                               if (self) {
                                   std::lock_guard lock(self->lock_);
                                   self->migrator_.reset();
                                   if (!whole)
                                       self->migrationError_ =
                                           std::make_exception_ptr(Failure(StorageError::stoppedMigration));
                               }
                               if (!whole)
                                   throw Failure(StorageError::stoppedMigration);
                               return Void{};
                           })
        .catchError(DispatchQueue::main(), [](std::exception_ptr error) {
            if (!stoppedByQuit(error))
                Logger::error({"Could not migrate", describeError(error)});
        });
}

Promise<Void> StorageManager::queueSyncImports()
{
    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    return runImport<Void>({allTag}, false, Progression::make(100),
                           [weakSelf](Progression& progression) {
                               if (auto self = weakSelf.lock())
                                   self->importBody({ImportRequest::Source::imported, {}, {}, true},
                                                    self->allowsMaterializingDataless(),
                                                    true, progression);
                               return Void{};
                           })
        .catchError(DispatchQueue::main(), [](std::exception_ptr error) {
            if (!stoppedByQuit(error))
                Logger::error({"Could not sync imports", describeError(error)});
        });
}

void StorageManager::syncRemotes()
{
    if (!services_.remotes)
        return;
    Logger::debug("Schedule remote sync");
    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    services_.remotes->scheduleSync(remoteSyncInterval, remoteSyncDueAfter,
                                    [weakSelf](ObjectKey directory, const RemoteSync& sync) {
                                        if (auto self = weakSelf.lock())
                                            self->importSyncedRemote(directory, sync);
                                    });
}

// ---- Remote locations

StorageManager::RemoteImport StorageManager::importRemote(const Remote& remote, const std::filesystem::path& url)
{
    if (!services_.remotes)
        throw Failure(StorageError::couldNotFindDirectory);
    services_.locations->access(url);
    LocationStoring::StoreOutcome stored =
        services_.locations->storeLocations({{url, DirectoryOptions(7), std::string(Remote::rawValue(remote.type))}});
    if (stored.stored.empty()) {
        if (!stored.failed.empty() && stored.failed.front().second)
            std::rethrow_exception(stored.failed.front().second);
        throw Failure(StorageError::couldNotFindDirectory);
    }
    const LocationStoring::Location location = stored.stored.front();
    std::string tagId = tag(location);
    services_.remotes->saveRemote(remote, location.key);
    return {tagId, syncRemote(location, tagId, false)};
}

Promise<ImportSummary> StorageManager::syncRemote(const LocationStoring::Location& location, const std::string& tagId,
                                                  bool skipsFolderTags)
{
    if (!services_.remotes)
        return Promise<ImportSummary>::rejected(Failure(StorageError::failedSync));
    auto progression = Progression::make(100);
    Promise<RemoteSync> download;
    try {
        download = services_.remotes->sync(location.key, progression);
    } catch (...) {
        download = Promise<RemoteSync>::rejected(std::current_exception());
    }

    // The download shows its own progress record until the import takes over.
    const std::shared_ptr<ImportJobRegistry> registry = services_.registry;
    const ImportJobRegistry::Ticket ticket =
        registry ? registry->add({{tagId}, true, progression, downloadLoadingMessages()}) : 0;
    std::weak_ptr<ImportJobRegistry> weakRegistry = registry;
    auto endDownload = [weakRegistry, ticket] {
        if (auto registry = weakRegistry.lock())
            registry->remove(ticket);
    };

    Promise<ImportSummary> result;
    std::shared_ptr<StorageManager> self = shared_from_this();
    const ObjectKey directory = location.key;
    download.then(
        DispatchQueue::main(),
        [self, result, endDownload, tagId, directory, skipsFolderTags](const RemoteSync& sync) {
            ImportRequest request{ImportRequest::Source::directories, {directory}, {}, false, sync};
            self->runImport<ImportSummary>(
                    {tagId}, true, Progression::make(100),
                    [self, request, endDownload, skipsFolderTags](Progression& progression) {
                        DispatchQueue::main().async(endDownload);
                        ImportSummary summary = self->importBody(request, self->allowsMaterializingDataless(),
                                                                 skipsFolderTags, progression);
                        const std::size_t failed = request.remoteSync->failedFamilies().size();
                        if (failed > 0)
                            throw Failure(StorageError::partlyFailedRemoteSync, nullptr,
                                          static_cast<std::int64_t>(failed));
                        return summary;
                    })
                .then(
                    DispatchQueue::main(), [result](const ImportSummary& summary) { result.fulfil(summary); },
                    [result](std::exception_ptr error) { result.reject(error); });
        },
        [result, endDownload](std::exception_ptr error) {
            endDownload();
            result.reject(std::make_exception_ptr(Failure(StorageError::failedSync, error)));
        });
    return result;
}

void StorageManager::importSyncedRemote(ObjectKey directory, const RemoteSync& sync)
{
    std::optional<LocationStoring::Location> location = services_.locations->location(directory);
    std::string tagId;
    try {
        if (!location)
            throw Failure(StorageError::couldNotFindDirectory);
        tagId = tag(*location);
    } catch (...) {
        Logger::error({"Could not get tag from synced dir", describeError(std::current_exception())});
        return;
    }
    const ImportRequest request{ImportRequest::Source::directories, {directory}, {}, false, sync};
    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    runImport<ImportSummary>({tagId}, false, Progression::make(100),
                             [weakSelf, request, tagId](Progression& progression) {
                                 auto self = weakSelf.lock();
                                 if (!self)
                                     return ImportSummary{};
                                 if (!self->services_.locations->location(request.directories.front())) {
                                     Logger::warning({"Could not get dir for remote", tagId});
                                     return ImportSummary{};
                                 }
                                 ImportSummary summary = self->importBody(
                                     request, self->allowsMaterializingDataless(), true, progression);
                                 Logger::info({"Synced remote", tagId});
                                 return summary;
                             })
        .catchError(DispatchQueue::main(), [tagId](std::exception_ptr error) {
            Logger::warning({"Could not sync remote", tagId, describeError(error)});
        });
}

// ---- Refresh and relocation

Promise<ImportSummary> StorageManager::refresh(const SourceTag& tag)
{
    if (services_.registry) {
        const std::vector<ImportJobRegistry::Job> running = services_.registry->jobs({tag.id});
        if (services_.registry->reveal({tag.id}) > 0) {
            std::int64_t total = 0;
            std::int64_t done = 0;
            for (const auto& job : running) {
                if (job.progression) {
                    total += job.progression->total();
                    done += static_cast<std::int64_t>(job.progression->done());
                }
            }
            Logger::info({"Refresh already in progress", tag.id,
                          std::to_string(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0)});
            return Promise<ImportSummary>::rejected(Failure(StorageError::refreshInProgress));
        }
    }

    switch (tag.kind) {
    case SourceTag::Kind::directory: {
        std::optional<LocationStoring::Location> location = services_.locations->location(tag.id);
        if (!location)
            return Promise<ImportSummary>::rejected(Failure(StorageError::failedRefresh));
        try {
            services_.locations->accessImportedLocations();
        } catch (...) {
            Logger::warning({"Could not refresh locations", describeError(std::current_exception())});
            return Promise<ImportSummary>::rejected(Failure(StorageError::failedRefresh, std::current_exception()));
        }
        location = services_.locations->location(location->key);
        std::string tagId;
        try {
            if (!location)
                throw Failure(StorageError::couldNotFindDirectory);
            tagId = StorageManager::tag(*location);
        } catch (...) {
            Logger::warning({"Directory not available after refresh", location ? "stored" : "deleted", tag.id});
            return Promise<ImportSummary>::rejected(Failure(StorageError::failedRefresh));
        }
        bool isRemote = false;
        if (services_.remotes) {
            try {
                services_.locations->withAccess(*location, [&](const std::filesystem::path& folder) {
                    isRemote = services_.remotes->isRemoteLocation(folder);
                });
            } catch (...) {
                isRemote = false;
            }
        }
        if (isRemote)
            return syncRemote(*location, tagId, true);
        return importLocation(*location, tagId, true, nullptr);
    }
    case SourceTag::Kind::fontBook:
        return importFontBook();
    case SourceTag::Kind::all: {
        try {
            services_.locations->accessImportedLocations();
        } catch (...) {
            Logger::warning({"Could not refresh locations", describeError(std::current_exception())});
            return Promise<ImportSummary>::rejected(Failure(StorageError::failedRefresh, std::current_exception()));
        }
        return queueImport({allTag}, {ImportRequest::Source::imported, {}, {}, true}, true, nullptr);
    }
    case SourceTag::Kind::subdir:
    case SourceTag::Kind::other:
        break;
    }
    Logger::error({"Cannot refresh non-directory tag", tag.id});
    return Promise<ImportSummary>::rejected(Failure(StorageError::cannotRefreshNonDirectoryTag));
}

Promise<std::string> StorageManager::relocate(const std::string& oldTag, const std::filesystem::path& to)
{
    services_.locations->access(to);
    std::weak_ptr<StorageManager> weakSelf = weak_from_this();
    return runImport<std::string>(
        {oldTag}, true, Progression::make(100), [weakSelf, oldTag, to](Progression&) -> std::string {
            auto self = weakSelf.lock();
            if (!self)
                throw Failure(StorageError::couldNotFindDirectory);
            std::optional<LocationStoring::Location> location = self->services_.locations->location(oldTag);
            if (!location)
                throw Failure(StorageError::couldNotFindDirectory);
            std::optional<std::string> remoteName =
                self->services_.remotes ? self->services_.remotes->remoteName(to) : std::nullopt;
            if (!self->services_.relocate)
                throw Failure(StorageError::couldNotFindDirectory);
            self->services_.relocate(location->key, to, remoteName);

            self->services_.locations->accessImportedLocations();
            std::optional<LocationStoring::Location> relocated = self->services_.locations->location(location->key);
            if (!relocated) {
                Logger::warning({"Invalid dir after relocating, removed?", oldTag});
                throw Failure(StorageError::couldNotFindDirectory);
            }
            std::string newTag = tag(*relocated);
            const LocationStoring::Location moved = *relocated;
            DispatchQueue::main().async([weakSelf, moved, newTag, to] {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                Promise<ImportSummary> import =
                    self->importLocation(moved, newTag, false, "Start import relocated dir")
                        .catchError(DispatchQueue::main(), [to](std::exception_ptr error) {
                            Logger::warning({"Failed importing directory", to.string(), describeError(error)});
                        });
                std::lock_guard lock(self->lock_);
                self->lastRelocatedImport_ = import;
            });
            return newTag;
        });
}

std::optional<std::filesystem::path> StorageManager::directoryURL(const SourceTag& tag)
{
    switch (tag.kind) {
    case SourceTag::Kind::directory: {
        std::optional<LocationStoring::Location> location = services_.locations->location(tag.id);
        if (!location)
            return std::nullopt;
        if (auto resolved = services_.locations->resolvedURL(*location))
            return resolved;
        // A folder record without its bookmark (a damaged library) names no folder.
        if (location->url.empty())
            return std::nullopt;
        return location->url;
    }
    case SourceTag::Kind::subdir: {
        const std::filesystem::path own = tag.base.empty() ? tag.relative : tag.base / tag.relative;
        if (tag.base.empty())
            return own;
        std::optional<LocationStoring::Location> location = services_.locations->location(tag.base);
        if (!location)
            return own;
        std::optional<std::filesystem::path> resolved = services_.locations->resolvedURL(*location);
        if (!resolved)
            return own;
        return *resolved / tag.relative;
    }
    default:
        return std::nullopt;
    }
}

void StorageManager::withLocationAccess(const SourceTag& tag,
                                        const std::function<void(const std::filesystem::path&)>& handler)
{
    std::optional<LocationStoring::Location> location;
    if (tag.kind == SourceTag::Kind::directory)
        location = services_.locations->location(tag.id);
    else if (tag.kind == SourceTag::Kind::subdir && !tag.base.empty())
        location = services_.locations->location(tag.base);
    if (!location)
        throw Failure(StorageError::couldNotFindDirectory);
    const bool isSubdir = tag.kind == SourceTag::Kind::subdir;
    services_.locations->withAccess(*location, [&](const std::filesystem::path& folder) {
        handler(isSubdir ? folder / tag.relative : folder);
    });
}

} // namespace glyphora
