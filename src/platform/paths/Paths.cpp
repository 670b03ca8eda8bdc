#include "platform/paths/Paths.h"

#include <cstdlib>
#include <string>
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

} // namespace

fs::path dataHome() { return xdg("XDG_DATA_HOME", home() / ".local/share"); }
fs::path configHome() { return xdg("XDG_CONFIG_HOME", home() / ".config"); }
fs::path cacheHome() { return xdg("XDG_CACHE_HOME", home() / ".cache"); }

fs::path runtimeHome()
{
    if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value == '/')
        return value;
    return ensure(fs::temp_directory_path() / ("glyphora-runtime-" + std::to_string(getuid())), fs::perms::owner_all);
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

} // namespace glyphora::paths
