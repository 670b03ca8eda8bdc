#pragma once
// Folders that several parts of the program share, computed once.

#include <filesystem>
#include <optional>

namespace glyphora::exchange {

// The user's home folder as the user database records it for the process's
// user id (not $HOME); none when the database has no entry or no folder.
const std::optional<std::filesystem::path>& realHomeDirectory();
// The user's own font folder: $XDG_DATA_HOME/fonts/ (with a final slash).
const std::filesystem::path& userFontsDirectory();

} // namespace glyphora::exchange
