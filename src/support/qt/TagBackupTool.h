#pragma once
// "Create Tag Backup" of the support tools: a backup of the whole library,
// its file chosen in the backup save panel shown on the support window
// (the exporter's proposed name, only backup files listed). The panel writes
// the document and reports a failed write with its own alert, on that window.
// Main thread only.

#include "library/TagBackup.h"

#include <memory>

class QWidget;

namespace glyphora {

// `data` is the library's full backup (StorageBackup) unless given.
void createTagBackup(QWidget* window, std::shared_ptr<BackupDataProviding> data = nullptr);

} // namespace glyphora
