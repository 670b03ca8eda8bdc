#pragma once
// The storage manager's collaborators as the program assembles them: the
// import pipeline, the linked folders, the job registry over the import
// progress records, the relocator, the tag storage's import of the system's
// collections and the remote locations' service. The data migrator is added
// by whoever owns it.

#include "locations/StorageManager.h"
#include "storage/migrations/DataMigrator.h"

#include <memory>

namespace glyphora {

class ProgressManager;
class RemoteManager;

StorageManager::Services makeStorageServices();

// The data migration's steps outside the library store, as the program runs
// them: the bookmarks of the default store, the user's scripts folder, the
// text layouts of the preferences and the registry's protected fonts.
DataMigrator::Outside dataMigrationOutside();

// The process's one remote manager, made on the first call over the linked
// folders given then; none before that.
std::shared_ptr<RemoteManager> sharedRemoteManager(const std::shared_ptr<LocationStoring>& locations = nullptr);

// The process's one registry of running imports: the storage manager's jobs
// join it, the font lists show those of their sources.
std::shared_ptr<ProgressManager> sharedProgressManager();

} // namespace glyphora
