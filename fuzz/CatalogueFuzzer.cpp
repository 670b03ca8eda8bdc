// Feeds arbitrary bytes through the reader of the font catalogue's answer.

#include "FuzzScratch.h"
#include "remote/GoogleAPI.h"

using namespace glyphora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::useScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::tolerate([&] { GoogleAPI::extractFamilies(fuzzing::asText(data, size)); });
    return 0;
}
