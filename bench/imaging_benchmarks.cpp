// Every image operation on its own, over warm planes, and the luminance
// histogram (plane_operations.h).
#include "bench_fixtures.h"
#include "bench_suites.h"
#include "plane_operations.h"

namespace {

void RunOperation(benchmark::State& state, const BenchImages& images, const OperationCase& op) {
    OperationRun run(images, op);
    // The run stays alive past the timing because the checksum is read from it afterwards.
    TimeRuns(state, run);
    ReportPlaneWork(state, images.size, run.Checksum());
}

void Histogram(benchmark::State& state, const BenchImages& images) {
    HistogramRun run(images);
    TimeRuns(state, run);
    ReportPlaneWork(state, images.size, run.Checksum());
}

}  // namespace

void RegisterImagingBenchmarks(const BenchSize& size) {
    for (const OperationCase& op : PlaneOperations()) {
        // The body runs only after registration has finished, so the reference to op requires that
        // PlaneOperations hands out entries that outlive this loop.
        RegisterSized(op.name, size, [&op](benchmark::State& state, const BenchImages& images) {
            RunOperation(state, images, op);
        });
    }
    RegisterSized(HistogramRun::kName, size, Histogram);
}
