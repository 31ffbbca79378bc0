// tessilo_bench: the whole suite in one program, so every ratio compares
// figures taken on the same machine in the same minute.
//   tessilo_bench [--table] [--one-thread] [Google Benchmark flags]
// --table prints the Markdown table of table_reporter.h instead of the
// usual console lines; --benchmark_out still writes the full record.
// --one-thread times each benchmark a second time with every pass kept on
// the calling thread, right after the first (named OneThread/...), and the
// table sets the two side by side.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_fixtures.h"
#include "bench_suites.h"
#include "table_reporter.h"

int main(int argc, char** argv) {
    bool table = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) {
            table = true;
        } else if (std::strcmp(argv[i], "--one-thread") == 0) {
            TimeOnOneThreadToo();
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    for (const BenchSize& size : BenchSizes()) {
        RegisterFloorBenchmarks(size);
        RegisterImagingBenchmarks(size);
        RegisterDocumentBenchmarks(size);
    }
    if (table) {
        CTableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
