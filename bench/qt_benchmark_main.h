// The main of the benchmarks whose code needs a Qt application about it: Google Benchmark's own,
// run inside one.
#pragma once

#include <benchmark/benchmark.h>

#include "platform/qt/qt_application.h"

namespace bench {

inline int runBenchmarksInQtApplication(int argc, char** argv) {
    tav::qt::QtApplication application{argc, argv};
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
