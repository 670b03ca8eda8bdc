// Feeds arbitrary bytes through the readers of other font managers' files:
// as a collections file and as a SQLite library of each kind. Each reader
// refuses what it cannot read (the SQLite readers log and leave a source
// out); anything else is a finding.

#include "FuzzScratch.h"
#include "exchange/OtherManagerReaders.h"

using namespace glyphora;

namespace {

std::filesystem::path scratch;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scratch = fuzzing::scratchFile(fuzzing::useScratchFolder(), ".db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::writeScratch(scratch, fuzzing::asText(data, size));
    fuzzing::tolerate([] { exchange::FontBaseExtractor(scratch).extract(); });
    fuzzing::tolerate([] { exchange::RightFontExtractor(scratch).extract(); });
    fuzzing::tolerate([] { exchange::SuitcaseExtractor(scratch).extract(); });
    fuzzing::tolerate([] { exchange::FontExplorerExtractor(scratch).extract(); });
    return 0;
}
