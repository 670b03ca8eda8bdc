// Feeds arbitrary bytes through the reader of the font request socket's
// lines, then answers them as a peer of another user (which never reaches
// the handlers).

#include "FuzzScratch.h"
#include "platform/facilities/fontrequests/FontRequestServer.h"

using namespace glyphora;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::useScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line = fuzzing::asText(data, size);
    FontRequestServer::parse(line);
    static const FontRequestServer server(FontRequestServer::Handlers{});
    server.answer(line, PeerCredentials{1, ::getuid()});
    return 0;
}
