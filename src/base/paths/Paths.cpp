#include "base/paths/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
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
// Programs run the scripts found here: nobody else may put one in.
fs::path scripts() { return ensure(applicationSupport() / "scripts", fs::perms::owner_all); }
fs::path caches() { return ensure(cacheHome() / "glyphora"); }
fs::path config() { return ensure(configHome() / "glyphora"); }
fs::path runtime() { return ensure(runtimeHome() / "glyphora", fs::perms::owner_all); }

fs::path installedResources(const fs::path& executable)
{
#if defined(GLYPHORA_INSTALL_BINDIR) && defined(GLYPHORA_RESOURCES_FROM_BINDIR)
    // Only a program in the installed layout's program folder ("bin"): a build
    // folder may lie beside a share folder too.
    const fs::path bin = fs::path(GLYPHORA_INSTALL_BINDIR).lexically_normal();
    fs::path parent = executable.parent_path();
    for (auto part = bin.end(); part != bin.begin();) {
        if (parent.filename() != *--part)
            return {};
        parent = parent.parent_path();
    }
    const fs::path folder = (executable.parent_path() / GLYPHORA_RESOURCES_FROM_BINDIR).lexically_normal();
    std::error_code error;
    if (fs::is_directory(folder, error))
        return folder;
#else
    (void)executable;
#endif
    return {};
}

fs::path resources()
{
    if (const char* value = std::getenv("GLYPHORA_RESOURCES"); value && *value)
        return value;
    std::error_code error;
    // Installed: beside the program, wherever its tree was put; before the
    // source tree, which may still exist, in an older state, on the machine
    // that built it.
    if (const fs::path installed = installedResources(fs::read_symlink("/proc/self/exe", error)); !installed.empty())
        return installed;
#ifdef GLYPHORA_SOURCE_RESOURCES
    if (fs::is_directory(GLYPHORA_SOURCE_RESOURCES, error))
        return GLYPHORA_SOURCE_RESOURCES;
#endif
#ifdef GLYPHORA_INSTALL_RESOURCES
    return GLYPHORA_INSTALL_RESOURCES;
#else
    return "/usr/local/share/glyphora";
#endif
}

std::vector<fs::path> dataDirs()
{
    std::vector<fs::path> folders;
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value && *value ? value : "/usr/local/share/:/usr/share/";
    std::size_t from = 0;
    while (from <= list.size()) {
        std::size_t end = list.find(':', from);
        if (end == std::string::npos)
            end = list.size();
        const std::string folder = list.substr(from, end - from);
        // Relative entries are invalid and ignored, as for the other XDG variables.
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
        from = end + 1;
    }
    return folders;
}

const std::vector<std::string>& systemFontFolders()
{
    static const std::vector<std::string> folders{"/usr/share/fonts/", "/usr/local/share/fonts/"};
    return folders;
}

std::optional<fs::path> realPath(const fs::path& path, int* errorNumber)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) {
        if (errorNumber)
            *errorNumber = errno;
        return std::nullopt;
    }
    return fs::path(resolved.get());
}

} // namespace glyphora::paths
