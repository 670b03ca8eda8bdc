// The storage manager's jobs over recording stand-ins for the import run, the
// linked folders, the remote service and the job registry: the serial queue,
// the registry entries, the migration guard, failures reaching the caller,
// refresh and relocation.

#include "foundation/Preferences.h"
#include "locations/StorageManager.h"
#include "base/dispatch/MainQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using Kind = ImportRequest::Source;

struct RecordingImporter : ImportRunning {
    struct Call {
        ImportRequest request;
        ImportRunOptions options;
    };
    std::mutex mutex;
    std::vector<Call> calls;
    std::function<void(const ImportRequest&)> before; // may throw or block
    ImportSummary summary{{"new-1"}, {}, {"updated-1"}, {}, {}, {}, 0};
    // True while the job's finishing step runs inside the source's load.
    std::atomic<bool> insideSource{false};

    ImportSummary run(const ImportRequest& request, const ImportRunOptions& options, Progression&,
                      const Finish& finish) override
    {
        if (before)
            before(request);
        {
            std::lock_guard lock(mutex);
            calls.push_back({request, options});
        }
        insideSource = true;
        try {
            finish(summary);
        } catch (...) {
            insideSource = false;
            throw;
        }
        insideSource = false;
        return summary;
    }
    std::vector<Call> recorded()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

struct MemoryLocations : LocationStoring {
    std::mutex mutex;
    std::map<ObjectKey, Location> stored;
    std::vector<std::filesystem::path> accessed;
    std::set<std::filesystem::path> unstorable;
    int refreshes = 0;
    bool failRefresh = false;
    bool started = false;
    ObjectKey nextKey = 1;

    void start() override { started = true; }
    void stop() override { started = false; }
    void access(const std::filesystem::path& url) override { accessed.push_back(url); }
    void accessImportedLocations() override
    {
        if (failRefresh)
            throw std::runtime_error("no access");
        ++refreshes;
    }
    StoreOutcome storeLocations(const std::vector<Candidate>& candidates) override
    {
        std::lock_guard lock(mutex);
        StoreOutcome outcome;
        for (const auto& candidate : candidates) {
            if (unstorable.count(candidate.url)) {
                outcome.failed.emplace_back(candidate.url, std::make_exception_ptr(std::runtime_error("unstorable")));
                continue;
            }
            const std::string name = candidate.name ? "//" + *candidate.name : "/" + candidate.url.string();
            Location location{candidate.url, nextKey++, name};
            stored[location.key] = location;
            outcome.stored.push_back(location);
        }
        return outcome;
    }
    std::optional<Location> location(const std::string& tagName) override
    {
        std::lock_guard lock(mutex);
        for (const auto& [key, location] : stored)
            if (location.tagName == tagName)
                return location;
        return std::nullopt;
    }
    std::optional<Location> location(const std::filesystem::path& folder) override
    {
        std::lock_guard lock(mutex);
        for (const auto& [key, location] : stored)
            if (location.url == folder)
                return location;
        return std::nullopt;
    }
    std::optional<Location> location(ObjectKey key) override
    {
        std::lock_guard lock(mutex);
        auto found = stored.find(key);
        return found == stored.end() ? std::nullopt : std::optional<Location>(found->second);
    }
    std::optional<std::filesystem::path> resolvedURL(const Location& location) override
    {
        return location.url.string().find("unresolvable") == std::string::npos
                   ? std::optional<std::filesystem::path>(location.url)
                   : std::nullopt;
    }
    void withAccess(const Location& location, const std::function<void(const std::filesystem::path&)>& body) override
    {
        body(location.url);
    }
};

struct RecordingRemotes : RemoteLocations {
    std::set<std::filesystem::path> remoteFolders;
    int migrations = 0;
    std::vector<std::pair<std::chrono::seconds, std::chrono::seconds>> schedules;
    SyncedHandler handler;
    // The keys of the folders whose download was asked for, and of those given a marker.
    std::vector<ObjectKey> synced;
    std::vector<std::pair<ObjectKey, Remote::RemoteType>> saved;
    bool saveFails = false;
    // What the next download gives: this sync, or this error.
    RemoteSync download;
    std::exception_ptr downloadError;
    // When set, downloads stay open until the test settles them.
    std::vector<Promise<RemoteSync>>* held = nullptr;

    std::optional<std::string> remoteName(const std::filesystem::path& folder) override
    {
        return remoteFolders.count(folder) ? std::optional<std::string>("Google") : std::nullopt;
    }
    bool isRemoteLocation(const std::filesystem::path& folder) override { return remoteFolders.count(folder) > 0; }
    void migrateGoogleRemote() override { ++migrations; }
    void scheduleSync(std::chrono::seconds interval, std::chrono::seconds dueAfter, SyncedHandler handler) override
    {
        schedules.emplace_back(interval, dueAfter);
        this->handler = std::move(handler);
    }
    void saveRemote(const Remote& remote, ObjectKey directory) override
    {
        if (saveFails)
            throw std::runtime_error("marker not writable");
        saved.emplace_back(directory, remote.type);
    }
    Promise<RemoteSync> sync(ObjectKey directory, std::shared_ptr<Progression>) override
    {
        synced.push_back(directory);
        if (held) {
            held->emplace_back();
            return held->back();
        }
        if (downloadError)
            return Promise<RemoteSync>::rejected(downloadError);
        return Promise<RemoteSync>::fulfilled(download);
    }
};

struct MemoryRegistry : ImportJobRegistry {
    std::map<Ticket, Job> entries;
    std::vector<Job> everAdded;
    Ticket next = 1;

    Ticket add(Job job) override
    {
        everAdded.push_back(job);
        entries[next] = std::move(job);
        return next++;
    }
    void remove(Ticket ticket) override { entries.erase(ticket); }
    std::vector<Job> jobs(const std::vector<std::string>& tags) override
    {
        std::vector<Job> found;
        for (const auto& [ticket, job] : entries)
            for (const auto& tag : tags)
                if (std::find(job.tags.begin(), job.tags.end(), tag) != job.tags.end()) {
                    found.push_back(job);
                    break;
                }
        return found;
    }
    std::size_t reveal(const std::vector<std::string>& tags) override
    {
        std::size_t count = 0;
        for (auto& [ticket, job] : entries)
            for (const auto& tag : tags)
                if (std::find(job.tags.begin(), job.tags.end(), tag) != job.tags.end()) {
                    job.isVisible = true;
                    ++count;
                    break;
                }
        return count;
    }
};

struct ScriptedMigrator : DataMigrating {
    bool due = true;
    bool fails = false;
    std::atomic<int>* runs = nullptr;
    bool needsMigration() override { return due; }
    std::int64_t estimatedWork() override { return 7; }
    bool migrate(ProgressUpdatable&) override
    {
        if (runs)
            ++*runs;
        if (fails)
            throw std::runtime_error("migrator broke");
        return !stopped;
    }
    void stop() override { stopped = true; }
    std::atomic<bool> stopped{false};
};

struct RecordingDelegate : StorageDelegate {
    std::mutex mutex;
    std::vector<std::vector<std::string>> calls;
    // Whether each call came while the import's source held its files.
    std::vector<bool> insideSource;
    const std::atomic<bool>* loading = nullptr;
    void didSynchronize(const std::vector<std::string>& updated) override
    {
        std::lock_guard lock(mutex);
        calls.push_back(updated);
        insideSource.push_back(loading && *loading);
    }
};

// A gate the import run waits at until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void wait()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return open; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

template <typename T>
bool settle(const Promise<T>& promise)
{
    return drainMainQueue([&] { return promise.isSettled(); }, 5000ms);
}

template <typename T>
std::optional<StorageManager::StorageError> failureCode(const Promise<T>& promise)
{
    try {
        std::rethrow_exception(promise.error());
    } catch (const StorageManager::Failure& failure) {
        return failure.code;
    } catch (...) {
        return std::nullopt;
    }
}

class StorageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences& preferences = Preferences::shared();
        preferences.set(true, Preferences::hasImportedSystemCollections());
        preferences.set(false, Preferences::allowMaterializingDataless());
        preferences.set(true, Preferences::importClassificationTags());
        preferences.set(Preferences::StringArray{}, Preferences::hiddenTags());
        services.importer = importer;
        services.locations = locations;
        services.remotes = remotes;
        services.registry = registry;
        services.openTagStorage = [this]() -> std::function<void()> {
            ++tagStorageOpens;
            if (tagStorageFails)
                throw std::runtime_error("tag store cannot be opened");
            return [this] {
                ++systemTagSyncs;
                systemTagSyncInsideSource = importer->insideSource.load();
            };
        };
        delegate->loading = &importer->insideSource;
        services.relocate = [this](ObjectKey key, const std::filesystem::path& to,
                                   const std::optional<std::string>& remoteName) {
            relocations.push_back({key, to, remoteName});
            if (relocateFails)
                throw std::runtime_error("existing location");
            auto& stored = locations->stored[key];
            stored.url = to;
            stored.tagName = "/" + to.string();
        };
    }

    std::shared_ptr<StorageManager> makeManager()
    {
        auto manager = StorageManager::make(services, DispatchQueue("storage-test"));
        manager->setDelegate(delegate);
        return manager;
    }

    struct Relocation {
        ObjectKey key;
        std::filesystem::path to;
        std::optional<std::string> remoteName;
    };

    std::shared_ptr<RecordingImporter> importer = std::make_shared<RecordingImporter>();
    std::shared_ptr<MemoryLocations> locations = std::make_shared<MemoryLocations>();
    std::shared_ptr<RecordingRemotes> remotes = std::make_shared<RecordingRemotes>();
    std::shared_ptr<MemoryRegistry> registry = std::make_shared<MemoryRegistry>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    StorageManager::Services services;
    std::vector<Relocation> relocations;
    bool relocateFails = false;
    bool tagStorageFails = false;
    std::atomic<int> tagStorageOpens{0};
    int systemTagSyncs = 0;
    bool systemTagSyncInsideSource = false;
};

TEST_F(StorageManagerTest, MakingOpensLocationAccessAndTeardownClosesIt)
{
    {
        auto manager = makeManager();
        EXPECT_TRUE(locations->started);
    }
    EXPECT_FALSE(locations->started);
}

TEST_F(StorageManagerTest, JobsRunOneAfterAnotherInQueueOrderAndStayRegisteredUntilDelivered)
{
    Gate gate;
    std::atomic<int> running{0};
    std::atomic<int> overlapped{0};
    importer->before = [&](const ImportRequest&) {
        if (++running > 1)
            ++overlapped;
        gate.wait();
        --running;
    };
    auto manager = makeManager();
    auto first = manager->importFiles({"/a.otf"});
    auto second = manager->importFiles({"/b.otf"});
    auto third = manager->importFontBook();
    EXPECT_EQ(registry->entries.size(), 3u); // registered when queued, not only while running
    gate.release();
    ASSERT_TRUE(settle(first) && settle(second) && settle(third));
    ASSERT_TRUE(drainMainQueue([&] { return registry->entries.empty(); }, 2000ms));

    const auto calls = importer->recorded();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].request.files, std::vector<std::filesystem::path>{"/a.otf"});
    EXPECT_EQ(calls[1].request.files, std::vector<std::filesystem::path>{"/b.otf"});
    EXPECT_EQ(calls[2].request.source, Kind::fontBook);
    EXPECT_EQ(overlapped.load(), 0);
    EXPECT_EQ(registry->everAdded[0].tags, std::vector<std::string>{StorageManager::manualTag});
    EXPECT_EQ(registry->everAdded[2].tags, std::vector<std::string>{StorageManager::fontBookTag});
    EXPECT_EQ(delegate->calls.size(), 3u);
    EXPECT_EQ(delegate->calls[0], std::vector<std::string>{"updated-1"});
}

TEST_F(StorageManagerTest, ImportDirectoriesLinksTheFoldersItCanAndImportsThemInOneJob)
{
    locations->unstorable.insert("/fonts/broken");
    remotes->remoteFolders.insert("/fonts/remote");
    auto manager = makeManager();
    std::vector<std::string> completed;
    auto outcome = manager->importDirectories({"/fonts/a", "/fonts/broken", "/fonts/remote"}, DirectoryOptions(7),
                                              [&](const ImportSummary& summary) { completed = summary.newFontIds; });

    EXPECT_EQ(outcome.tags, (std::vector<std::string>{"//fonts/a", "//Google"}));
    ASSERT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(outcome.failures[0].first, "/fonts/broken");
    EXPECT_EQ(locations->accessed.size(), 3u);
    ASSERT_TRUE(outcome.job);
    ASSERT_TRUE(settle(*outcome.job));
    EXPECT_TRUE(outcome.job->isFulfilled());
    EXPECT_EQ(completed, std::vector<std::string>{"new-1"});

    const auto calls = importer->recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.source, Kind::directories);
    EXPECT_EQ(calls[0].request.directories.size(), 2u);
    EXPECT_FALSE(calls[0].request.skipMissing);
    EXPECT_FALSE(calls[0].options.skipsFolderTags);
    EXPECT_FALSE(calls[0].options.allowMaterializingDataless); // the preference, for folders
    EXPECT_TRUE(calls[0].options.autoClassifyTags);
    EXPECT_EQ(registry->everAdded[0].tags, outcome.tags);
}

TEST_F(StorageManagerTest, NothingLinkedQueuesNothing)
{
    locations->unstorable.insert("/x");
    auto manager = makeManager();
    auto outcome = manager->importDirectories({"/x"}, DirectoryOptions(7));
    EXPECT_TRUE(outcome.tags.empty());
    EXPECT_EQ(outcome.failures.size(), 1u);
    EXPECT_FALSE(outcome.job);
    EXPECT_TRUE(registry->everAdded.empty());

    EXPECT_THROW(manager->importDirectory("/x", DirectoryOptions(7)), std::runtime_error);
}

TEST_F(StorageManagerTest, ImportingFilesAllowsCloudFilesAndAnEmptyListQueuesNothing)
{
    auto manager = makeManager();
    auto none = manager->importFiles({});
    EXPECT_TRUE(none.isFulfilled());
    EXPECT_TRUE(registry->everAdded.empty());

    auto job = manager->importFiles({"/f.ttf"});
    ASSERT_TRUE(settle(job));
    ASSERT_EQ(importer->recorded().size(), 1u);
    EXPECT_TRUE(importer->recorded()[0].options.allowMaterializingDataless);
    EXPECT_EQ(importer->recorded()[0].request.source, Kind::files);
}

TEST_F(StorageManagerTest, AJobThatFailsAfterItWasQueuedRejectsItsCallersPromise)
{
    importer->before = [](const ImportRequest&) { throw std::runtime_error("store write failed"); };
    auto manager = makeManager();
    bool completionCalled = false;
    auto outcome = manager->importDirectories({"/fonts/a"}, DirectoryOptions(7),
                                              [&](const ImportSummary&) { completionCalled = true; });
    auto files = manager->importFiles({"/f.ttf"});
    auto single = manager->importDirectory("/fonts/b", DirectoryOptions(7));
    auto fontBook = manager->importFontBook();
    for (const auto* job : {&*outcome.job, &files, &single.job, &fontBook}) {
        ASSERT_TRUE(settle(*job));
        ASSERT_TRUE(job->isRejected());
        try {
            std::rethrow_exception(job->error());
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "store write failed");
        }
    }
    EXPECT_FALSE(completionCalled);
    EXPECT_TRUE(delegate->calls.empty());
    ASSERT_TRUE(drainMainQueue([&] { return registry->entries.empty(); }, 2000ms));
}

TEST_F(StorageManagerTest, TheSystemCollectionsAreImportedOnTheFirstCompletedRunOnly)
{
    Preferences::shared().set(false, Preferences::hasImportedSystemCollections());
    auto manager = makeManager();
    auto first = manager->importFiles({"/a.otf"});
    auto second = manager->importFiles({"/b.otf"});
    ASSERT_TRUE(settle(first) && settle(second));
    EXPECT_EQ(systemTagSyncs, 1);
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::hasImportedSystemCollections()));
    // The tag storage is opened by every run, and the collections and the
    // delegate are handled while the run's source still holds its files.
    EXPECT_EQ(tagStorageOpens.load(), 2);
    EXPECT_TRUE(systemTagSyncInsideSource);
    EXPECT_EQ(delegate->insideSource, (std::vector<bool>{true, true}));
}

TEST_F(StorageManagerTest, ATagStorageThatCannotBeOpenedRejectsTheJobAfterTheImport)
{
    Preferences::shared().set(false, Preferences::hasImportedSystemCollections());
    tagStorageFails = true;
    auto manager = makeManager();
    auto job = manager->importFiles({"/a.otf"});
    ASSERT_TRUE(settle(job));
    ASSERT_TRUE(job.isRejected());
    try {
        std::rethrow_exception(job.error());
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "tag store cannot be opened");
    }
    EXPECT_EQ(importer->recorded().size(), 1u); // the import itself ran
    EXPECT_EQ(systemTagSyncs, 0);
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::hasImportedSystemCollections()));
    EXPECT_TRUE(delegate->calls.empty());
    ASSERT_TRUE(drainMainQueue([&] { return registry->entries.empty(); }, 2000ms));

    // Once it opens again, the next run completes and catches up.
    tagStorageFails = false;
    auto next = manager->importFiles({"/b.otf"});
    ASSERT_TRUE(settle(next));
    EXPECT_TRUE(next.isFulfilled());
    EXPECT_EQ(systemTagSyncs, 1);
    EXPECT_EQ(delegate->calls.size(), 1u);
}

TEST_F(StorageManagerTest, EveryJobsProgressCarriesTheImportLoadingMessages)
{
    auto manager = makeManager();
    auto files = manager->importFiles({"/a.otf"});
    auto fontBook = manager->importFontBook();
    auto started = manager->start();
    ASSERT_TRUE(settle(files) && settle(fontBook) && settle(started));
    ASSERT_EQ(registry->everAdded.size(), 3u);
    for (const auto& job : registry->everAdded)
        EXPECT_EQ(job.messages, importLoadingMessages());
    ASSERT_EQ(importLoadingMessages().size(), 31u);
    EXPECT_EQ(importLoadingMessages().front(), "Detecting glyphoras...");
}

TEST_F(StorageManagerTest, ADroppedDelegateIsNotCalled)
{
    auto manager = makeManager();
    delegate.reset();
    auto job = manager->importFiles({"/a.otf"});
    ASSERT_TRUE(settle(job));
    EXPECT_TRUE(job.isFulfilled());
}

TEST_F(StorageManagerTest, ImportingTheSystemFontsTurnsTheSourceOnAndShowsItAgain)
{
    Preferences& preferences = Preferences::shared();
    preferences.set(false, Preferences::importSystemFonts());
    preferences.set(Preferences::StringArray{"#//font-book", "#work", "#//font-book"}, Preferences::hiddenTags());
    auto manager = makeManager();
    auto job = manager->importFontBook();
    EXPECT_TRUE(preferences.boolValue(Preferences::importSystemFonts()));
    EXPECT_EQ(preferences.stringArray(Preferences::hiddenTags()), Preferences::StringArray{"#work"});
    ASSERT_TRUE(settle(job));
}

// ---- Start-up

TEST_F(StorageManagerTest, StartUpMigratesFirstThenSyncsEveryLocationThenSchedulesRemotes)
{
    std::atomic<int> migrations{0};
    services.makeMigrator = [&] {
        auto migrator = std::make_unique<ScriptedMigrator>();
        migrator->runs = &migrations;
        return migrator;
    };
    importer->before = [&](const ImportRequest&) { EXPECT_EQ(migrations.load(), 1); };
    auto manager = makeManager();
    auto started = manager->start();
    ASSERT_TRUE(settle(started));
    EXPECT_TRUE(started.isFulfilled());
    ASSERT_TRUE(drainMainQueue([&] { return remotes->schedules.size() == 1; }, 2000ms));

    const auto calls = importer->recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.source, Kind::imported);
    EXPECT_TRUE(calls[0].options.skipsFolderTags);
    EXPECT_EQ(remotes->migrations, 1);
    EXPECT_EQ(remotes->schedules[0], std::make_pair(std::chrono::seconds(86'400), std::chrono::seconds(28'800)));
    ASSERT_EQ(registry->everAdded.size(), 2u);
    EXPECT_EQ(registry->everAdded[0].tags, std::vector<std::string>{StorageManager::allTag});
    EXPECT_TRUE(registry->everAdded[0].isVisible); // the migration
    EXPECT_EQ(registry->everAdded[0].progression->total(), 7);
    EXPECT_FALSE(registry->everAdded[1].isVisible); // the sync
}

TEST_F(StorageManagerTest, WithoutADueMigrationTheRemoteMigrationStillRuns)
{
    services.makeMigrator = [] {
        auto migrator = std::make_unique<ScriptedMigrator>();
        migrator->due = false;
        return migrator;
    };
    auto manager = makeManager();
    auto started = manager->start();
    ASSERT_TRUE(settle(started));
    ASSERT_TRUE(drainMainQueue([&] { return remotes->migrations == 1 && remotes->schedules.size() == 1; }, 2000ms));
    EXPECT_EQ(registry->everAdded.size(), 1u); // only the sync
}

TEST_F(StorageManagerTest, AFailedMigrationRejectsTheSyncAndEveryLaterJobUntilRestart)
{
    services.makeMigrator = [] {
        auto migrator = std::make_unique<ScriptedMigrator>();
        migrator->fails = true;
        return migrator;
    };
    auto manager = makeManager();
    auto started = manager->start();
    ASSERT_TRUE(settle(started));
    ASSERT_TRUE(started.isRejected());
    EXPECT_EQ(failureCode(started), StorageManager::StorageError::failedMigration);
    try {
        std::rethrow_exception(started.error());
    } catch (const StorageManager::Failure& failure) {
        try {
            std::rethrow_exception(failure.underlying);
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "migrator broke");
        }
    }

    // A folder the user links later is stored, but its job never reads a font.
    auto later = manager->importDirectories({"/fonts/late"}, DirectoryOptions(7));
    ASSERT_TRUE(later.job);
    ASSERT_TRUE(settle(*later.job));
    EXPECT_EQ(failureCode(*later.job), StorageManager::StorageError::failedMigration);
    EXPECT_TRUE(locations->location(std::filesystem::path("/fonts/late")));
    auto refreshed = manager->refresh(StorageManager::SourceTag::all());
    ASSERT_TRUE(settle(refreshed));
    EXPECT_EQ(failureCode(refreshed), StorageManager::StorageError::failedMigration);

    drainMainQueue([] { return false; }, 50ms);
    EXPECT_TRUE(importer->recorded().empty());
    EXPECT_EQ(remotes->migrations, 0);
    EXPECT_TRUE(remotes->schedules.empty());
    ASSERT_TRUE(manager->migrationError());
    EXPECT_TRUE(registry->entries.empty()); // rejected jobs still pass through the registry
}

// A quit stops the migration between its steps: the start's sync and the
// later jobs are refused, as after a failed migration, and nothing reads a
// font over the library migrated in part.
TEST_F(StorageManagerTest, AMigrationStoppedByTheQuitRefusesTheSyncAndLaterJobs)
{
    ScriptedMigrator* made = nullptr;
    services.makeMigrator = [&] {
        auto migrator = std::make_unique<ScriptedMigrator>();
        made = migrator.get();
        return migrator;
    };
    auto manager = makeManager();
    manager->stopMigration();
    auto started = manager->start();
    ASSERT_TRUE(settle(started));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->stopped);
    ASSERT_TRUE(started.isRejected());
    EXPECT_EQ(failureCode(started), StorageManager::StorageError::stoppedMigration);
    auto refreshed = manager->refresh(StorageManager::SourceTag::all());
    ASSERT_TRUE(settle(refreshed));
    EXPECT_EQ(failureCode(refreshed), StorageManager::StorageError::stoppedMigration);
    EXPECT_TRUE(importer->recorded().empty());
}

TEST_F(StorageManagerTest, AFailedSyncLeavesLaterJobsFreeAndSchedulesNoRemoteSync)
{
    std::atomic<int> runs{0};
    importer->before = [&](const ImportRequest&) {
        if (++runs == 1)
            throw std::runtime_error("bookmarks unreadable");
    };
    auto manager = makeManager();
    auto started = manager->start();
    ASSERT_TRUE(settle(started));
    EXPECT_TRUE(started.isRejected());
    EXPECT_FALSE(manager->migrationError());
    auto later = manager->importFiles({"/a.otf"});
    ASSERT_TRUE(settle(later));
    EXPECT_TRUE(later.isFulfilled());
    EXPECT_TRUE(remotes->schedules.empty());
}

TEST_F(StorageManagerTest, TheScheduledRemoteSyncImportsQuietlyAndSkipsAFolderGoneMeanwhile)
{
    auto manager = makeManager();
    manager->syncRemotes();
    ASSERT_TRUE(remotes->handler);
    const auto stored = locations->storeLocations({{"/remote", DirectoryOptions(7), "Google"}}).stored.front();
    RemoteSync fetched{"/remote/", {{"Alpha", true, "alpha", {"style/serif"}}}};
    remotes->handler(stored.key, fetched);
    ASSERT_EQ(registry->everAdded.size(), 1u);
    EXPECT_FALSE(registry->everAdded[0].isVisible);
    EXPECT_EQ(registry->everAdded[0].tags, std::vector<std::string>{"//Google"});
    ASSERT_TRUE(drainMainQueue([&] { return importer->recorded().size() == 1; }, 2000ms));
    EXPECT_TRUE(importer->recorded()[0].options.skipsFolderTags);
    // The import gets what the download fetched, so the refreshed families get their tags.
    ASSERT_TRUE(importer->recorded()[0].request.remoteSync);
    EXPECT_EQ(importer->recorded()[0].request.remoteSync->downloads[0].tags, fetched.downloads[0].tags);

    remotes->handler(9999, fetched); // no such folder: nothing queued
    EXPECT_EQ(registry->everAdded.size(), 1u);
}

// ---- Refresh

TEST_F(StorageManagerTest, RefreshingALocationWhoseJobIsQueuedShowsThatJobAndIsRefused)
{
    Gate gate;
    importer->before = [&](const ImportRequest&) { gate.wait(); };
    auto manager = makeManager();
    auto sync = manager->queueSyncImports(); // invisible, under the tag of all fonts
    auto refused = manager->refresh(StorageManager::SourceTag::all());
    EXPECT_TRUE(refused.isRejected());
    EXPECT_EQ(failureCode(refused), StorageManager::StorageError::refreshInProgress);
    ASSERT_EQ(registry->entries.size(), 1u);
    EXPECT_TRUE(registry->entries.begin()->second.isVisible);
    gate.release();
    ASSERT_TRUE(settle(sync));
    EXPECT_EQ(importer->recorded().size(), 1u);
}

TEST_F(StorageManagerTest, RefreshByKindOfTag)
{
    remotes->remoteFolders.insert("/remote");
    auto manager = makeManager();
    const auto plain = manager->importDirectory("/fonts/a", DirectoryOptions(7));
    const auto remote = manager->importDirectory("/remote", DirectoryOptions(7));
    ASSERT_TRUE(settle(plain.job) && settle(remote.job));
    const std::size_t importsBefore = importer->recorded().size();

    auto folder = manager->refresh(StorageManager::SourceTag::directory(plain.tag));
    ASSERT_TRUE(settle(folder));
    EXPECT_TRUE(folder.isFulfilled());
    ASSERT_EQ(importer->recorded().size(), importsBefore + 1);
    EXPECT_TRUE(importer->recorded().back().options.skipsFolderTags);
    EXPECT_EQ(locations->refreshes, 1);

    auto synced = manager->refresh(StorageManager::SourceTag::directory("//Google"));
    ASSERT_TRUE(settle(synced));
    EXPECT_TRUE(synced.isFulfilled());
    EXPECT_EQ(remotes->synced, std::vector<ObjectKey>{locations->location(std::string("//Google"))->key});
    ASSERT_TRUE(importer->recorded().back().request.remoteSync);
    EXPECT_TRUE(importer->recorded().back().options.skipsFolderTags);

    auto custom = manager->refresh(StorageManager::SourceTag::other("Work"));
    EXPECT_EQ(failureCode(custom), StorageManager::StorageError::cannotRefreshNonDirectoryTag);
    auto unknown = manager->refresh(StorageManager::SourceTag::directory("//nowhere"));
    EXPECT_EQ(failureCode(unknown), StorageManager::StorageError::failedRefresh);
    locations->failRefresh = true;
    auto noAccess = manager->refresh(StorageManager::SourceTag::directory(plain.tag));
    EXPECT_EQ(failureCode(noAccess), StorageManager::StorageError::failedRefresh);
}

// ---- Remote locations

TEST_F(StorageManagerTest, ImportingARemoteLinksTheFolderWritesItsMarkerAndImportsWhatWasDownloaded)
{
    remotes->download = {"/downloads/Google/", {{"Alpha", true, "alpha", {"style/serif"}}}};
    auto manager = makeManager();
    const Remote remote{Remote::RemoteType::Google, Date{}, nullptr};
    StorageManager::RemoteImport imported = manager->importRemote(remote, "/downloads/Google");
    EXPECT_EQ(imported.tag, "//Google");
    EXPECT_EQ(locations->accessed, std::vector<std::filesystem::path>{"/downloads/Google"});
    const ObjectKey key = locations->location(std::string("//Google"))->key;
    ASSERT_EQ(remotes->saved.size(), 1u);
    EXPECT_EQ(remotes->saved[0].first, key);
    EXPECT_EQ(remotes->synced, std::vector<ObjectKey>{key});

    ASSERT_TRUE(settle(imported.sync));
    ASSERT_TRUE(imported.sync.isFulfilled());
    const auto calls = importer->recorded();
    ASSERT_EQ(calls.size(), 1u);
    const auto& call = calls[0];
    EXPECT_EQ(call.request.directories, std::vector<ObjectKey>{key});
    EXPECT_FALSE(call.options.skipsFolderTags);
    ASSERT_TRUE(call.request.remoteSync);
    EXPECT_EQ(call.request.remoteSync->dirPrefix, "/downloads/Google/");
    // Two progress records one after the other: the download's, then the import's.
    ASSERT_EQ(registry->everAdded.size(), 2u);
    EXPECT_EQ(registry->everAdded[0].messages, downloadLoadingMessages());
    EXPECT_EQ(registry->everAdded[1].messages, importLoadingMessages());
    EXPECT_TRUE(registry->entries.empty());
}

TEST_F(StorageManagerTest, ARemoteThatCannotBeLinkedOrMarkedThrows)
{
    auto manager = makeManager();
    const Remote remote{Remote::RemoteType::Google, Date{}, nullptr};
    locations->unstorable.insert("/nowhere");
    EXPECT_ANY_THROW(manager->importRemote(remote, "/nowhere"));
    remotes->saveFails = true;
    EXPECT_ANY_THROW(manager->importRemote(remote, "/downloads/Google"));
    EXPECT_TRUE(remotes->synced.empty());
    EXPECT_TRUE(registry->everAdded.empty());
}

TEST_F(StorageManagerTest, RemoteSyncOutcomes)
{
    struct Case {
        const char* name;
        std::vector<RemoteSync::Download> downloads;
        bool downloadFails;
        std::optional<StorageManager::StorageError> error;
        std::int64_t failedCount;
        std::size_t imports;
    };
    const std::vector<Case> cases = {
        {"all fetched", {{"A", true, "a", {}}, {"B", true, "b", {}}}, false, std::nullopt, 0, 1},
        {"nothing to fetch", {}, false, std::nullopt, 0, 1},
        {"two families failed",
         {{"A", true, "a", {}}, {"B", false, "", {}}, {"C", false, "", {}}},
         false,
         StorageManager::StorageError::partlyFailedRemoteSync,
         2,
         1},
        {"download failed", {}, true, StorageManager::StorageError::failedSync, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        importer->calls.clear();
        registry->everAdded.clear();
        remotes->download = {"/remote/", c.downloads};
        remotes->downloadError =
            c.downloadFails ? std::make_exception_ptr(std::runtime_error("catalogue unreachable")) : nullptr;
        auto manager = makeManager();
        const auto location = locations->storeLocations({{"/remote", DirectoryOptions(7), "Google"}}).stored.front();
        auto sync = manager->syncRemote(location, "//Google", true);
        ASSERT_TRUE(settle(sync));
        EXPECT_EQ(sync.isRejected(), c.error.has_value());
        if (c.error && sync.isRejected()) {
            EXPECT_EQ(failureCode(sync), c.error);
            try {
                std::rethrow_exception(sync.error());
            } catch (const StorageManager::Failure& failure) {
                EXPECT_EQ(failure.failedCount, c.failedCount);
                if (c.downloadFails) {
                    EXPECT_TRUE(failure.underlying);
                }
            }
        }
        // What was downloaded is imported even when some families failed.
        EXPECT_EQ(importer->recorded().size(), c.imports);
        ASSERT_TRUE(drainMainQueue([&] { return registry->entries.empty(); }, 2000ms));
    }
}

TEST_F(StorageManagerTest, TheDownloadRecordLeavesWhenTheImportStarts)
{
    std::vector<Promise<RemoteSync>> held;
    remotes->held = &held;
    Gate gate;
    importer->before = [&](const ImportRequest&) { gate.wait(); };
    auto manager = makeManager();
    const auto location = locations->storeLocations({{"/remote", DirectoryOptions(7), "Google"}}).stored.front();
    auto sync = manager->syncRemote(location, "//Google", false);
    ASSERT_EQ(registry->entries.size(), 1u);
    EXPECT_EQ(registry->entries.begin()->second.messages, downloadLoadingMessages());
    ASSERT_EQ(held.size(), 1u);
    held[0].fulfil(RemoteSync{"/remote/", {}});
    // Only the import's record is left while the import runs.
    ASSERT_TRUE(drainMainQueue(
        [&] {
            return registry->entries.size() == 1 &&
                   registry->entries.begin()->second.messages == importLoadingMessages();
        },
        2000ms));
    gate.release();
    ASSERT_TRUE(settle(sync));
    EXPECT_TRUE(sync.isFulfilled());
}

// ---- Relocation and folders

TEST_F(StorageManagerTest, RelocationRelinksUnderTheOldTagThenImportsUnderTheNewOne)
{
    auto manager = makeManager();
    const auto linked = manager->importDirectory("/old/Fonts", DirectoryOptions(7));
    ASSERT_TRUE(settle(linked.job));

    auto relocated = manager->relocate(linked.tag, "/new/Fonts");
    ASSERT_TRUE(settle(relocated));
    ASSERT_TRUE(relocated.isFulfilled());
    EXPECT_EQ(relocated.value(), "//new/Fonts");
    ASSERT_EQ(relocations.size(), 1u);
    EXPECT_EQ(relocations[0].to, "/new/Fonts");
    EXPECT_FALSE(relocations[0].remoteName);
    EXPECT_EQ(registry->everAdded.at(1).tags, std::vector<std::string>{linked.tag});

    ASSERT_TRUE(drainMainQueue([&] { return manager->lastRelocatedImport().has_value(); }, 2000ms));
    auto reimport = *manager->lastRelocatedImport();
    ASSERT_TRUE(settle(reimport));
    ASSERT_EQ(registry->everAdded.size(), 3u);
    EXPECT_EQ(registry->everAdded[2].tags, std::vector<std::string>{"//new/Fonts"});
    EXPECT_FALSE(importer->recorded().back().options.skipsFolderTags);
}

TEST_F(StorageManagerTest, AFailedRelocationRejectsAndImportsNothing)
{
    auto manager = makeManager();
    const auto linked = manager->importDirectory("/old/Fonts", DirectoryOptions(7));
    ASSERT_TRUE(settle(linked.job));
    relocateFails = true;
    auto relocated = manager->relocate(linked.tag, "/elsewhere");
    ASSERT_TRUE(settle(relocated));
    EXPECT_TRUE(relocated.isRejected());
    auto gone = manager->relocate("//not/linked", "/elsewhere");
    ASSERT_TRUE(settle(gone));
    EXPECT_EQ(failureCode(gone), StorageManager::StorageError::couldNotFindDirectory);
    drainMainQueue([] { return false; }, 50ms);
    EXPECT_FALSE(manager->lastRelocatedImport());
}

TEST_F(StorageManagerTest, DirectoryURLsOfLocationsAndTheirSubfolders)
{
    auto manager = makeManager();
    locations->storeLocations({{"/fonts/a", DirectoryOptions(7), std::nullopt},
                               {"/fonts/unresolvable", DirectoryOptions(7), std::nullopt}});
    using Tag = StorageManager::SourceTag;
    EXPECT_EQ(manager->directoryURL(Tag::directory("//fonts/a")), std::filesystem::path("/fonts/a"));
    EXPECT_EQ(manager->directoryURL(Tag::directory("//fonts/unresolvable")),
              std::filesystem::path("/fonts/unresolvable"));
    EXPECT_FALSE(manager->directoryURL(Tag::directory("//none")));
    EXPECT_EQ(manager->directoryURL(Tag::subdir("/fonts/a", "sub/deeper")),
              std::filesystem::path("/fonts/a/sub/deeper"));
    EXPECT_EQ(manager->directoryURL(Tag::subdir("/fonts/unresolvable", "x")),
              std::filesystem::path("/fonts/unresolvable/x"));
    EXPECT_FALSE(manager->directoryURL(Tag::fontBook()));
    // A folder whose location is not stored, or that names no location: its own path.
    EXPECT_EQ(manager->directoryURL(Tag::subdir("/elsewhere", "Sans")), std::filesystem::path("/elsewhere/Sans"));
    EXPECT_EQ(manager->directoryURL(Tag::subdir("", "/loose")), std::filesystem::path("/loose"));

    std::filesystem::path reached;
    manager->withLocationAccess(Tag::subdir("/fonts/a", "sub"), [&](const auto& url) { reached = url; });
    EXPECT_EQ(reached, std::filesystem::path("/fonts/a/sub"));
    try {
        manager->withLocationAccess(Tag::all(), [](const auto&) {});
        ADD_FAILURE() << "no folder for all fonts";
    } catch (const StorageManager::Failure& failure) {
        EXPECT_EQ(failure.code, StorageManager::StorageError::couldNotFindDirectory);
    }
    // No access is opened to a folder outside every stored location.
    for (const Tag& outside : {Tag::subdir("/elsewhere", "Sans"), Tag::subdir("", "/fonts/a"), Tag::directory("//none")}) {
        bool reachedOutside = false;
        try {
            manager->withLocationAccess(outside, [&](const auto&) { reachedOutside = true; });
            ADD_FAILURE() << outside.relative;
        } catch (const StorageManager::Failure& failure) {
            EXPECT_EQ(failure.code, StorageManager::StorageError::couldNotFindDirectory);
        }
        EXPECT_FALSE(reachedOutside);
    }
}

} // namespace
} // namespace glyphora
