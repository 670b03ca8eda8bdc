#include "app/StorageServices.h"

#include "app/LibraryImportRun.h"
#include "app/LinkedLocations.h"
#include "app/ProgressRegistry.h"
#include "exchange/WellKnownFolders.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "import/ProgressManager.h"
#include "library/BookmarkMigration.h"
#include "library/TagStorage.h"
#include "locations/BookmarkManager.h"
#include "locations/DataMigrating.h"
#include "locations/Relocator.h"
#include "base/defaults/UserDefaults.h"
#include "base/paths/Paths.h"
#include "remote/RemoteDownloader.h"
#include "remote/RemoteManager.h"
#include "platform/facilities/fontreg/FontRegistry.h"
#include "preview/TextLayoutProvider.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/migrations/DataMigrator.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedDirectory.h"
#include "storage/repos/TagRepo.h"
#include "window/VersionChecker.h"

namespace glyphora {

std::shared_ptr<RemoteManager> sharedRemoteManager(const std::shared_ptr<LocationStoring>& locations)
{
    // One per process, so that a sync started anywhere is known everywhere.
    static std::shared_ptr<RemoteManager> manager;
    if (!manager && locations) {
        RemoteManager::Settings settings;
        settings.currentCatalogueURL = [] { return Preferences::shared().string(Preferences::remoteCatalogueURL()); };
        settings.appVersion = static_cast<long>(VersionChecker::shared().newVersion());
        // The Classify Fonts setting as it is when a sync starts.
        settings.attachClassificationTags = [] {
            return Preferences::shared().boolValue(Preferences::importClassificationTags());
        };
        manager = std::make_shared<RemoteManager>(std::move(settings), std::make_shared<RemoteDownloader>(),
                                                  DirMetaManager{}, locations, UserDefaults::standard());
    }
    return manager;
}

std::shared_ptr<ProgressManager> sharedProgressManager()
{
    static const std::shared_ptr<ProgressManager> manager = ProgressManager::make();
    return manager;
}

namespace {

// The library's data migration as the storage manager runs it at start-up.
class LibraryDataMigration final : public DataMigrating {
public:
    explicit LibraryDataMigration(DataMigrator::Outside outside)
        : migrator_(UserDefaults::standard(), VersionChecker::shared().previousVersion(), std::move(outside))
    {
    }
    bool needsMigration() override { return migrator_.needsMigration(); }
    std::int64_t estimatedWork() override { return migrator_.estimatedWork(); }
    bool migrate(ProgressUpdatable& progression) override { return migrator_.migrate(progression); }
    void stop() override { migrator_.stop(); }

private:
    DataMigrator migrator_;
};

} // namespace

StorageManager::Services makeStorageServices()
{
    StorageManager::Services services;
    services.importer = std::make_shared<LibraryImportRun>();
    services.locations = std::make_shared<LinkedLocations>();
    services.remotes = sharedRemoteManager(services.locations);
    services.registry = std::make_shared<ProgressRegistry>(sharedProgressManager());
    services.openTagStorage = [] {
        auto storage = std::make_shared<TagStorage>(std::make_shared<TagRepo>(), std::make_shared<DirRepo>());
        return std::function<void()>([storage] { storage->syncSystemTags(); });
    };
    services.relocate = [](ObjectKey key, const std::filesystem::path& to,
                           const std::optional<std::string>& remoteName) {
        auto db = Database::open();
        auto directory = db->object<ManagedDirectory>(key);
        if (!directory)
            raise(Relocator::RelocateError::couldNotFindDirectory, "the linked folder is no longer stored");
        // The other locations where they are now, resolved and renewed.
        auto locationFolders = [] {
            std::vector<std::filesystem::path> folders;
            for (const auto& resource : BookmarkManager::make().resolveDirectoryBookmarks(false))
                folders.push_back(resource.res.url);
            return folders;
        };
        Relocator relocator(db, std::make_shared<BookmarkRepo>(std::make_shared<BookmarkRelationManager>()),
                            BookmarkCreator{}, locationFolders);
        relocator.relocate(*directory, to, remoteName);
    };
    services.makeMigrator = []() -> std::unique_ptr<DataMigrating> {
        return std::make_unique<LibraryDataMigration>(dataMigrationOutside());
    };
    return services;
}

DataMigrator::Outside dataMigrationOutside()
{
    DataMigrator::Outside outside;
    outside.migrateDirectories = [] { BookmarkMigration::make().migrateDirectories(); };
    outside.migrateBookmarks = [](ProgressUpdatable& progression) {
        BookmarkMigration::make().migrateBookmarksWithFolderAccess(&progression);
    };
    outside.scriptsFolder = paths::scripts();
    auto registry = std::make_shared<FontRegistry>();
    outside.isProtected = [registry](const std::filesystem::path& file) { return registry->isProtected(file); };
    if (const auto& home = exchange::realHomeDirectory())
        outside.adobeFontsFolder = *home / "Library/Application Support/Adobe/CoreSync/plugins/livetype";
    // An older library named the remote catalogue's folder by its path. (The
    // remote manager moves that folder's old sync record into its marker
    // later, once the run is over: StorageManager::start.)
    outside.migrateGoogleRemote = [] {
        std::filesystem::path folder;
        try {
            folder = RemoteManager::remoteStorageDirectory();
        } catch (const std::exception& error) {
            Logger::error({"Could not get default Google storage dir", error.what()});
            throw;
        }
        DataMigrator::migrateGoogleRemoteTag(folder);
    };
    outside.migrateLayoutPresets = [] {
        // Making the provider reads the custom layouts first.
        TextLayoutProvider provider(Preferences::shared(), Preferences::lastDetailTextLayout());
        provider.migrateLayoutPresets();
    };
    return outside;
}

} // namespace glyphora
