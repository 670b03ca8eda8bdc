#pragma once
// The entry of a Google Benchmark program that needs a Qt application: the
// program's folders point into the run's scratch folder (a run never touches
// the user's own files), Qt draws offscreen unless told otherwise, and the
// benchmarks run as benchmark's own main would run them.

#include "BenchScratch.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace glyphora::bench {

inline int runOffscreenBenchmarks(int argc, char** argv)
{
    sandbox();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace glyphora::bench
