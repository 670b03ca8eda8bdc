// Feeds arbitrary bytes through the reader of location markers, then writes a
// marker read back out.

#include "FuzzScratch.h"
#include "locations/DirMetaManager.h"

using namespace glyphora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::useScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::tolerate([&] {
        const DirMeta meta = DirMetaManager::decode(fuzzing::asText(data, size));
        if (!meta.remote || meta.remote->state)
            DirMetaManager::encode(meta);
    });
    return 0;
}
