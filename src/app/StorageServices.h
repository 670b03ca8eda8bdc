#pragma once
// The storage manager's collaborators as the program assembles them: the
// import pipeline, the linked folders, the job registry over the import
// progress records, the relocator and the tag storage's import of the
// system's collections. The remote service and the data migrator are added
// by whoever owns them.

#include "locations/StorageManager.h"

namespace glyphora {

StorageManager::Services makeStorageServices();

} // namespace glyphora
