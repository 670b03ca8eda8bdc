#pragma once
// The scratch folder of one benchmark run, and the sandbox that points the
// program's folders into it, so that a run never reads or writes the user's
// own files (the log, the library, the Trash).

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace glyphora::bench {

// A fresh folder under the temporary folder, canonical, removed at exit.
inline const std::filesystem::path& scratchFolder()
{
    namespace fs = std::filesystem;
    // Never destroyed: the clean-up at exit still needs it.
    static const auto* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "glyphora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratchFolder(), ignored);
        });
        return new fs::path(fs::canonical(pattern));
    }();
    return *folder;
}

// HOME, the XDG folders and the runtime folder, all inside scratchFolder().
inline void sandbox()
{
    namespace fs = std::filesystem;
    const fs::path home = scratchFolder() / "home";
    auto set = [](const char* variable, const fs::path& path) {
        fs::create_directories(path);
        setenv(variable, path.c_str(), 1);
    };
    set("HOME", home);
    set("XDG_DATA_HOME", home / ".local/share");
    set("XDG_CONFIG_HOME", home / ".config");
    set("XDG_CACHE_HOME", home / ".cache");
    set("XDG_STATE_HOME", home / ".local/state");
    set("XDG_RUNTIME_DIR", scratchFolder() / "runtime");
    // Qt refuses a runtime folder that others can read.
    fs::permissions(scratchFolder() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
}

} // namespace glyphora::bench
