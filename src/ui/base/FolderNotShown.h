#pragma once
// The one alert of a folder that nothing on the desktop could show (no file
// manager answered and the desktop's folder handler failed): the same words
// wherever a folder is shown, with the folder's path whole on its own line,
// so that the user can find it by hand.

#include "foundation/Alerting.h"

#include <filesystem>

namespace glyphora {

Alert folderNotShownAlert(const std::filesystem::path& folder);

} // namespace glyphora
