// Feeds arbitrary bytes through the reader of backup documents, then through
// what a restore does with each tag name before it is stored, and writes the
// document read back out.

#include "FuzzScratch.h"
#include "library/TagBackup.h"
#include "storage/SanitizedTag.h"

using namespace glyphora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::useScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::tolerate([&] {
        const TagBackup backup = TagBackup::decoded(fuzzing::asText(data, size));
        for (const auto& descriptor : backup.tags)
            if (auto tag = SanitizedTag::fromText(descriptor.tag.id()))
                tag->paths();
        backup.encoded(true);
    });
    return 0;
}
