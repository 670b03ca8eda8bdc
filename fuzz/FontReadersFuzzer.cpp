// Feeds arbitrary bytes through every font reader (FontReaders.h). A reader
// may throw its documented errors; anything else is a finding.

#include "FontReaders.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace glyphora;

namespace {

std::filesystem::path scratchFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/glyphora-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    // Logs and settings go to the scratch folder, never to the user's own.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        setenv(variable, folder, 1);
    const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : folder;
    scratchFile = std::filesystem::path(shm) / ("glyphora-fuzz-" + std::to_string(getpid()) + ".font");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(scratchFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fuzzing::readFontFile(scratchFile);
    fuzzing::readTables(Parser::Bytes(data, data + size), 65535);
    return 0;
}
