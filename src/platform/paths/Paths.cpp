#include "platform/paths/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace glyphora::paths {

namespace fs = std::filesystem;

namespace {

fs::path home()
{
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    return fs::temp_directory_path();
}

// XDG says a relative value is invalid and must be ignored.
fs::path xdg(const char* variable, const fs::path& fallback)
{
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    return fallback;
}

fs::path ensure(fs::path folder, fs::perms permissions = fs::perms::none)
{
    std::error_code error;
    if (!fs::exists(folder, error)) {
        fs::create_directories(folder, error);
        if (permissions != fs::perms::none)
            fs::permissions(folder, permissions, error);
    }
    return folder;
}

// The stand-in for a missing $XDG_RUNTIME_DIR lies in the shared temporary
// folder, where another user may have made that name first (a folder of theirs,
// or a link to one). Such a name is never used: this process then takes a
// fresh private folder of its own instead.
fs::path privateTemporaryFolder()
{
    const fs::path temporary = fs::temp_directory_path();
    const fs::path preferred = temporary / ("glyphora-runtime-" + std::to_string(::getuid()));
    if (makePrivateFolder(preferred))
        return preferred;
    static std::mutex mutex;
    static fs::path fallback;
    std::lock_guard lock(mutex);
    if (fallback.empty() || fallback.parent_path() != temporary || !makePrivateFolder(fallback)) {
        std::string pattern = (temporary / ("glyphora-runtime-" + std::to_string(::getuid()) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            fallback = pattern;
    }
    return fallback;
}

} // namespace

bool makePrivateFolder(const fs::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

fs::path dataHome() { return xdg("XDG_DATA_HOME", home() / ".local/share"); }
fs::path configHome() { return xdg("XDG_CONFIG_HOME", home() / ".config"); }
fs::path cacheHome() { return xdg("XDG_CACHE_HOME", home() / ".cache"); }

fs::path runtimeHome()
{
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value == '/')
        return value;
    return privateTemporaryFolder();
}

fs::path applicationSupport() { return ensure(dataHome() / "glyphora"); }
fs::path logs() { return ensure(applicationSupport() / "log"); }
fs::path scripts() { return ensure(applicationSupport() / "scripts"); }
fs::path caches() { return ensure(cacheHome() / "glyphora"); }
fs::path config() { return ensure(configHome() / "glyphora"); }
fs::path runtime() { return ensure(runtimeHome() / "glyphora", fs::perms::owner_all); }

fs::path resources()
{
    if (const char* value = std::getenv("GLYPHORA_RESOURCES"); value && *value)
        return value;
#ifdef GLYPHORA_SOURCE_RESOURCES
    std::error_code error;
    if (fs::is_directory(GLYPHORA_SOURCE_RESOURCES, error))
        return GLYPHORA_SOURCE_RESOURCES;
#endif
#ifdef GLYPHORA_INSTALL_RESOURCES
    return GLYPHORA_INSTALL_RESOURCES;
#else
    return "/usr/local/share/glyphora";
#endif
}

const std::vector<std::string>& systemFontFolders()
{
    static const std::vector<std::string> folders{"/usr/share/fonts/", "/usr/local/share/fonts/"};
    return folders;
}

} // namespace glyphora::paths
