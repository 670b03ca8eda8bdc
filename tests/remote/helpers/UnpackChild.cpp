// A child process for the unpack kill test: installs the package named on its
// command line as the family folder named after it, then writes "done" and a
// newline to standard output and waits to be killed. The test kills it at
// random moments, most of them while the package unpacks.

#include "foundation/Logger.h"
#include "remote/FamilyPackage.h"

#include <unistd.h>

#include <cstdio>
#include <string>

using namespace glyphora;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACKAGE FAMILY-FOLDER\n", argv[0]);
        return 2;
    }
    Logger::setDefault(nullptr, nullptr, nullptr, nullptr, nullptr);
    GoogleAPI::Family family;
    family.name = "Kill Sans";
    family.category = "sans-serif";
    const std::string ready = "ready\n";
    if (::write(STDOUT_FILENO, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size()))
        return 1;
    FamilyPackage::install(argv[1], argv[2], GoogleSourceState::ItemFormat::full, family);
    const std::string done = "done\n";
    if (::write(STDOUT_FILENO, done.data(), done.size()) != static_cast<ssize_t>(done.size()))
        return 1;
    for (;;)
        ::pause();
}
