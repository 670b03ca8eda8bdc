#include "app/qt/Application.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "support/Tracker.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // A worker's heap grows by the request and this pad at a time, each step a
    // change of the process's mappings that stops every other thread's page
    // faults: the start's parallel read of a library of 100,000 faces grew
    // its heaps in thousands of 128 KiB steps (glibc's default) and spent a
    // third of its time waiting on the mapping lock. Untouched pages of the
    // pad cost no memory.
    mallopt(M_TOP_PAD, 64 << 20);
    // The preferences and the logger come first: everything after them logs.
    glyphora::Support::logger().info({"Glyphora starting"});
    // The issue tracker before anything else runs: it counts the launch,
    // reports a crash of the last run and records this run's.
    glyphora::Support::logger().setReporter(glyphora::Tracker::shared());
    glyphora::Support::increaseFileDescriptorLimit();
    const int code = glyphora::runApplication(argc, argv);
    // The queues' threads may still run a job (the start-up import of the
    // system's fonts, a deactivation cut off by the quit's fallback): the
    // process ends here without tearing down, under them, the objects that
    // static destruction would destroy. Every store write is one
    // transaction, so a job cut off leaves the library as it was before it.
    glyphora::Support::logger().flush();
    std::fflush(nullptr);
    std::_Exit(code);
}
