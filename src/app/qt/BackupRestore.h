#pragma once
// The restore of a backup document the user opened, dropped or picked: the
// backup importer with its confirmation and alerts on the window in front,
// whose activations go through the running coordinator's font actions. The
// confirmation answers after the call has returned: the importer stays until
// the next restore replaces it. Main thread.

#include <filesystem>
#include <functional>
#include <memory>

namespace glyphora {

class AppCoordinator;

using BackupRestorer = std::function<void(const std::filesystem::path&)>;

// `coordinator` is asked at each restore; without one the activations of the
// backup are logged and left out.
BackupRestorer makeBackupRestorer(std::function<std::shared_ptr<AppCoordinator>()> coordinator);

} // namespace glyphora
