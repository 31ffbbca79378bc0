// Every image operation on its own, over warm planes (plane_operations.h),
// and the luminance histogram.
#include "bench_fixtures.h"
#include "bench_suites.h"
#include "imaging/histogram.h"
#include "plane_operations.h"

namespace {

void RunOperation(benchmark::State& state, const BenchImages& images, const OperationCase& op) {
    OperationRun run(images, op);
    TimeRuns(state, run);
    ReportPlaneWork(state, images.size, run.Checksum());
}

void Histogram(benchmark::State& state, const BenchImages& images) {
    const BenchSize& s = images.size;
    LuminanceHistogram histogram;
    for (auto _ : state) {
        histogram =
            ComputeLuminanceHistogram(images.grey.data(), s.width, s.height, 3, s.width * 3);
        benchmark::DoNotOptimize(histogram);
    }
    const HistogramCurve curve = ComputeHistogramCurve(histogram);
    ReportPlaneWork(
        state, s,
        CombineChecksums(
            Checksum32(reinterpret_cast<const std::uint8_t*>(histogram.counts.data()),
                       sizeof histogram.counts),
            Checksum32(reinterpret_cast<const std::uint8_t*>(curve.y.data()), sizeof curve.y)));
}

}  // namespace

void RegisterImagingBenchmarks(const BenchSize& size) {
    for (const OperationCase& op : PlaneOperations()) {
        RegisterSized(op.name, size, [&op](benchmark::State& state, const BenchImages& images) {
            RunOperation(state, images, op);
        });
    }
    RegisterSized("ComputeLuminanceHistogram", size, Histogram);
}
