#pragma once
// The owner of every change to the set of library locations and of all work
// that reads font files into the library: the data migration of an older
// library, the start-up synchronisation of all locations, imports of folders,
// files and the system's fonts, refreshes, relocations and the sync of remote
// locations. Each such piece of work is one job. Jobs run one after another,
// in the order queued, on the one serial storage queue; each is in the job
// registry from the moment it is queued until its outcome has reached the main
// queue, and each hands its outcome back as a promise whose handlers the
// caller adds on the queue it names. A job that fails after it was queued
// rejects its promise, so its caller always learns of it.
//
// A failed data migration is kept for the rest of the process: every later
// job is rejected with it before its work runs.
//
// The operations are called on the main thread; jobs run on the storage queue.

#include "foundation/DirectoryOptions.h"
#include "foundation/Error.h"
#include "foundation/Promise.h"
#include "foundation/SimpleNotifier.h"
#include "locations/DataMigrating.h"
#include "locations/ImportJobRegistry.h"
#include "locations/ImportRunning.h"
#include "locations/LoadingMessages.h"
#include "foundation/Progression.h"
#include "locations/LocationStoring.h"
#include "locations/RemoteLocations.h"
#include "base/dispatch/DispatchQueue.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

// Told after every completed import run which stored fonts were read again.
// Called on the storage queue; the adopter moves to the main queue itself.
class StorageDelegate {
public:
    virtual ~StorageDelegate() = default;
    virtual void didSynchronize(const std::vector<std::string>& updated) = 0;
};

class StorageManager : public std::enable_shared_from_this<StorageManager> {
public:
    enum class StorageError {
        failedMigration,            // the data migration failed (underlying: its error)
        stoppedMigration,           // the quit stopped the data migration between its steps
        failedSync,                 // a remote location could not be synced (underlying: its error)
        partlyFailedRemoteSync,     // failedCount remote families were not downloaded
        failedRefresh,
        refreshInProgress,
        cannotRefreshNonDirectoryTag,
        couldNotGetDirectoryTag,
        couldNotFindDirectory,
    };
    // A StorageError with what caused it.
    class Failure : public Error<StorageError> {
    public:
        Failure(StorageError code, std::exception_ptr underlying = nullptr, std::int64_t failedCount = 0);
        std::exception_ptr underlying;
        std::int64_t failedCount = 0;
    };

    // The ids of the fixed source tags the jobs name.
    static constexpr const char* allTag = "glyphora/all";
    static constexpr const char* fontBookTag = "//font-book";
    static constexpr const char* manualTag = "//manual";

    static constexpr std::chrono::seconds remoteSyncInterval{86'400};
    static constexpr std::chrono::seconds remoteSyncDueAfter{28'800};

    // Who does the work the jobs need. A migrator is made per start-up.
    struct Services {
        std::shared_ptr<ImportRunning> importer;
        std::shared_ptr<LocationStoring> locations;
        std::shared_ptr<RemoteLocations> remotes;
        std::shared_ptr<ImportJobRegistry> registry;
        std::function<std::unique_ptr<DataMigrating>()> makeMigrator;
        // Opens the tag storage over new tag and folder stores, throwing when
        // either cannot be opened, and returns its import of the system's
        // font collections as tags (which reports its own failures).
        std::function<std::function<void()>()> openTagStorage;
        // Relinks a location's folder and its fonts' bookmarks to a new
        // folder (with the new folder's remote name); throws.
        std::function<void(ObjectKey directory, const std::filesystem::path& to,
                           const std::optional<std::string>& remoteName)> relocate;
    };

    // A location tag as the storage manager acts on it.
    struct SourceTag {
        enum class Kind { directory, subdir, fontBook, all, other };
        Kind kind = Kind::other;
        std::string id;
        // For a subdir: the linked folder's path and the path below it.
        std::filesystem::path base;
        std::filesystem::path relative;

        static SourceTag directory(std::string id) { return {Kind::directory, std::move(id), {}, {}}; }
        static SourceTag subdir(std::filesystem::path base, std::filesystem::path relative);
        static SourceTag fontBook() { return {Kind::fontBook, fontBookTag, {}, {}}; }
        static SourceTag all() { return {Kind::all, allTag, {}, {}}; }
        static SourceTag other(std::string id) { return {Kind::other, std::move(id), {}, {}}; }
    };

    using Completion = std::function<void(const ImportSummary&)>;

    struct DirectoriesOutcome {
        // The location tags of the folders queued for import, in order.
        std::vector<std::string> tags;
        // The folders that could not be linked.
        std::vector<std::pair<std::filesystem::path, std::exception_ptr>> failures;
        // The import job; none when no folder was queued.
        std::optional<Promise<ImportSummary>> job;
    };
    struct DirectoryOutcome {
        std::string tag;
        Promise<ImportSummary> job;
    };

    // Opens access to every linked folder (the locations' start()); throws
    // what that throws. The queue defaults to the process's storage queue.
    static std::shared_ptr<StorageManager> make(Services services,
                                                std::optional<DispatchQueue> queue = std::nullopt);
    ~StorageManager();
    StorageManager(const StorageManager&) = delete;
    StorageManager& operator=(const StorageManager&) = delete;

    // The process's serial storage queue.
    static DispatchQueue storageQueue();

    void setDelegate(std::weak_ptr<StorageDelegate> delegate);
    // The stored migration failure, if any (read on the storage queue).
    std::optional<Failure> migrationError() const;
    // From the quit: the data migration under way ends before its next step
    // (or runs none), so that the quit's wait for the queued library writes
    // ends at once; the next start runs the rest. The jobs queued after it
    // are refused with stoppedMigration, as after a failed migration, rather
    // than run over a library migrated in part. True when a migration was
    // queued or under way: the library is then left migrated in part.
    bool stopMigration();
    // Whether the error is a job's refusal after stopMigration().
    static bool stoppedByQuit(const std::exception_ptr& error);

    // --- The job machinery

    // Registers the job, queues the work on the storage queue and returns the
    // promise of its value; the registry entry leaves on the main queue once
    // the outcome is known. With a stored migration failure the work never
    // runs and the promise is rejected with that failure.
    template <typename T>
    Promise<T> runImport(std::vector<std::string> tags, bool isVisible, std::shared_ptr<Progression> progression,
                         std::function<T(Progression&)> work);

    // The import run every job that reads files shares (on the storage queue):
    // the run with the switches of the preferences and then, still inside the
    // run's source, the tag storage opened (a failure rejects the job, though
    // the fonts are stored), the system collections imported as tags on the
    // first completed run of a library, and the delegate told which fonts
    // were read again.
    ImportSummary importBody(const ImportRequest& request, bool allowMaterializingDataless, bool skipsFolderTags,
                             Progression& progression);

    // The location tag of a stored folder. Throws Failure couldNotGetDirectoryTag.
    static std::string tag(const LocationStoring::Location& location);

    // --- Imports at the user's request

    DirectoriesOutcome importDirectories(const std::vector<std::filesystem::path>& urls, DirectoryOptions options,
                                         Completion completion = nullptr);
    // Throws when the folder cannot be stored or has no tag.
    DirectoryOutcome importDirectory(const std::filesystem::path& url, DirectoryOptions options,
                                     const std::optional<std::string>& name = std::nullopt);
    // An empty list queues nothing: the promise is fulfilled with an empty summary.
    Promise<ImportSummary> importFiles(const std::vector<std::filesystem::path>& urls, Completion completion = nullptr);
    Promise<ImportSummary> importFontBook();

    // --- Remote locations

    struct RemoteImport {
        std::string tag;
        // The location's first sync: the download, then its import.
        Promise<ImportSummary> sync;
    };
    // Links the folder as the remote location "Google", writes the remote
    // into its marker and starts its first sync. Throws when the folder
    // cannot be stored, has no tag or its marker cannot be written.
    RemoteImport importRemote(const Remote& remote, const std::filesystem::path& url);
    // The two phases of one remote location's sync: the remote service's
    // download (its own progress record), then an import job of the folder
    // that gives the fetched families their tags. Rejected with failedSync
    // carrying the download's error, or with partlyFailedRemoteSync and the
    // number of failed families once the rest has been imported.
    Promise<ImportSummary> syncRemote(const LocationStoring::Location& location, const std::string& tag,
                                      bool skipsFolderTags);
    // The handler of the scheduled sync: imports, as an invisible job, what
    // the remote service has just downloaded into the stored folder.
    void importSyncedRemote(ObjectKey directory, const RemoteSync& sync);

    // --- Start-up

    Promise<Void> start();
    Promise<Void> queueMigrate();
    Promise<Void> queueSyncImports();
    void syncRemotes();

    // --- Locations already linked

    Promise<ImportSummary> refresh(const SourceTag& tag);
    // Relinks the location to the folder it now lives in; fulfilled with the
    // location's new tag, after which the folder is imported again.
    Promise<std::string> relocate(const std::string& tag, const std::filesystem::path& to);
    // The folder of a directory or subdir tag on disk, without opening access.
    std::optional<std::filesystem::path> directoryURL(const SourceTag& tag);
    // Runs the handler with the folder of a directory or subdir tag while
    // access to it is open. Throws Failure couldNotFindDirectory.
    void withLocationAccess(const SourceTag& tag, const std::function<void(const std::filesystem::path&)>& handler);

    // The import run of the relocated folder that followed the last
    // relocation (for callers that wait for it).
    std::optional<Promise<ImportSummary>> lastRelocatedImport() const;

private:
    StorageManager(Services services, DispatchQueue queue);
    bool hasMigrationError() const;
    std::exception_ptr storedMigrationError() const;
    // The preference "allowMaterializingDataless", read once.
    bool allowsMaterializingDataless();
    // Queues a visible import run of the request under the tags (the
    // debug message, when given, logged as it starts; the completion told
    // its summary); the switch for dataless files is the preference's unless
    // given.
    Promise<ImportSummary> queueImport(std::vector<std::string> tags, ImportRequest request, bool skipsFolderTags,
                                       const char* debugMessage, Completion completion = nullptr,
                                       std::optional<bool> allowMaterializingDataless = std::nullopt);
    Promise<ImportSummary> importLocation(const LocationStoring::Location& location, const std::string& tag,
                                          bool skipsFolderTags, const char* debugMessage);

    Services services_;
    DispatchQueue queue_;
    std::weak_ptr<StorageDelegate> delegate_;
    mutable std::mutex lock_;
    std::exception_ptr migrationError_;
    // The start's data migration while it is queued or running; set once stopped.
    std::shared_ptr<DataMigrating> migrator_;
    bool migrationStopped_ = false;
    std::optional<Promise<ImportSummary>> lastRelocatedImport_;
    std::optional<bool> allowMaterializingDataless_;
};

template <typename T>
Promise<T> StorageManager::runImport(std::vector<std::string> tags, bool isVisible,
                                     std::shared_ptr<Progression> progression,
                                     std::function<T(Progression&)> work)
{
    if (!progression)
        progression = Progression::make(100);
    const std::shared_ptr<ImportJobRegistry> registry = services_.registry;
    const ImportJobRegistry::Ticket ticket =
        registry ? registry->add({std::move(tags), isVisible, progression, importLoadingMessages()}) : 0;

    // A queued job keeps the manager alive until it has run, so that its work
    // always runs (or fails) rather than vanishing with the manager.
    std::shared_ptr<StorageManager> self = shared_from_this();
    Promise<T> job = Promise<T>::async(queue_, [self, progression, work = std::move(work)]() -> T {
        if (self->hasMigrationError())
            std::rethrow_exception(self->storedMigrationError());
        return work(*progression);
    });
    std::weak_ptr<ImportJobRegistry> weakRegistry = registry;
    return job.always(DispatchQueue::main(), [weakRegistry, ticket] {
        if (auto registry = weakRegistry.lock())
            registry->remove(ticket);
    });
}

} // namespace glyphora
