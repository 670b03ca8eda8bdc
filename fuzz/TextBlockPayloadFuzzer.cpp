// Feeds arbitrary bytes through the readers of text blocks on the clipboard:
// our own payload (one block and a list), rich text and plain text. They
// refuse what they cannot read; anything else is a finding.

#include "FuzzScratch.h"
#include "preview/TextBlockPasteboard.h"

using namespace glyphora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::useScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzzing::asText(data, size);
    namespace pb = TextBlockPasteboard;
    if (auto payload = pb::readPrivate(bytes))
        pb::writePrivate(*payload);
    if (auto payloads = pb::readPrivateList(bytes))
        pb::writePrivateList(*payloads);
    pb::readRtf(bytes);
    if (size <= pb::kMaxPayloadBytes)
        pb::readPlain(bytes);
    return 0;
}
