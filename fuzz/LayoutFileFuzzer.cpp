// Feeds arbitrary bytes through the reader of layout files, as the layouts
// folder's files are read: decoded as UTF-8, then parsed into blocks, and a
// layout read is written back out.

#include "FuzzScratch.h"
#include "preview/TextLayoutExporter.h"
#include "preview/TextLayoutParser.h"
#include "preview/TextLayoutProvider.h"

using namespace glyphora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::useScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > TextLayoutProvider::kMaxLayoutFileBytes)
        return 0;
    const TextLayout::ID id{"Fuzz", std::nullopt, std::nullopt};
    if (auto layout = TextLayoutParser().parse(decodeLayoutText(fuzzing::asText(data, size)), id))
        TextLayoutExporter("---").exportLayout(*layout);
    return 0;
}
