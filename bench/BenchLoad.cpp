// Linked into every benchmark: the load average when it starts and when it
// ends, so that each run's figures carry the state of the machine.

#include "LoadAverage.h"

#include <cstdlib>

namespace {

struct LoadReport {
    LoadReport()
    {
        glyphora::bench::printLoadAverage("at start");
        std::atexit([] { glyphora::bench::printLoadAverage("at end"); });
    }
};

const LoadReport report;

} // namespace
