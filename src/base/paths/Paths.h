#pragma once
// Where Glyphora keeps its files, on the XDG base folders. Every folder that
// names Glyphora's own place is created on first use.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::paths {

// The XDG base folders themselves ($XDG_DATA_HOME or ~/.local/share, ...).
std::filesystem::path dataHome();
std::filesystem::path configHome();
std::filesystem::path cacheHome();
// $XDG_RUNTIME_DIR, else a private folder in the temporary folder.
std::filesystem::path runtimeHome();

// $XDG_DATA_HOME/glyphora: the library store, layouts, logs, backups.
std::filesystem::path applicationSupport();
// $XDG_DATA_HOME/glyphora/log
std::filesystem::path logs();
// $XDG_DATA_HOME/glyphora/scripts: the user's scripts.
std::filesystem::path scripts();
// $XDG_CACHE_HOME/glyphora
std::filesystem::path caches();
// $XDG_CONFIG_HOME/glyphora: the preferences file.
std::filesystem::path config();
// $XDG_RUNTIME_DIR/glyphora (mode 0700).
std::filesystem::path runtime();
// $XDG_DATA_DIRS, or "/usr/local/share/" and "/usr/share/" when it is unset
// or empty; relative entries are left out.
std::vector<std::filesystem::path> dataDirs();

// The path with every link and dot folder resolved (realpath(3)); none when
// some part of it is missing or unreadable, with errno's value in
// `errorNumber` when given.
std::optional<std::filesystem::path> realPath(const std::filesystem::path& path, int* errorNumber = nullptr);

// What ships with the program: $GLYPHORA_RESOURCES, else the installed
// resources beside the running program (installedResources), else the source
// tree's resources/ (a build that has not been installed), else
// <prefix>/share/glyphora as configured.
std::filesystem::path resources();
// The resources folder of a program installed at `executable`, the way
// `cmake --install` lays it out (<prefix>/bin/glyphora and
// <prefix>/share/glyphora by default): the folder when the program lies in
// such a bin folder and the folder exists, else an empty path.
std::filesystem::path installedResources(const std::filesystem::path& executable);

// The folders where fonts are installed for every user of the machine, by the
// distribution's packages and by the administrator: "/usr/share/fonts/" and
// "/usr/local/share/fonts/", each ending in "/". A font file whose path
// begins with one of them is a system font; the user's own font folder is not
// among them.
const std::vector<std::string>& systemFontFolders();

// Makes `folder` (mode 0700) when it is missing; its parent must exist. True
// when it is then a real folder (not a link) of this user that nobody else may
// enter, its mode tightened when that is all it lacked; false for anything
// else, which is then never written into.
bool makePrivateFolder(const std::filesystem::path& folder);

} // namespace glyphora::paths
