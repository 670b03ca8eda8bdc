#pragma once
// What every harness of outside formats shares: a scratch folder for logs and
// settings (never the user's own), a scratch file for readers that take a
// path, and the tolerance of a reader's documented errors.

#include "foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace glyphora::fuzzing {

// Points HOME and the XDG folders at a fresh scratch folder; returns it.
inline std::filesystem::path useScratchFolder()
{
    char folder[] = "/tmp/glyphora-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, folder, 1);
    return folder;
}

// A file of this process in memory-backed storage when there is some.
inline std::filesystem::path scratchFile(const std::filesystem::path& folder, const std::string& extension)
{
    const std::filesystem::path shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : folder;
    return shm / ("glyphora-fuzz-" + std::to_string(getpid()) + extension);
}

inline void writeScratch(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <typename F>
inline void tolerate(F&& read)
{
    try {
        read();
    } catch (const ErrorBase&) {
        // A documented failure of a reader.
    }
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace glyphora::fuzzing
