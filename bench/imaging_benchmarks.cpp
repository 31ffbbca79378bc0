// Every image operation on its own, over warm planes, as the document would
// call it: g_geometry and g_pGrey set, input and output planes of the image.
#include <cstring>

#include "bench_fixtures.h"
#include "bench_suites.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/histogram.h"
#include "imaging/plane_utils.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

enum class Input { Photo, Grey, Median, Local, Text };

const std::vector<std::uint8_t>& Pick(const BenchImages& images, Input input) {
    switch (input) {
        case Input::Photo:
            return images.photo;
        case Input::Grey:
            return images.grey;
        case Input::Median:
            return images.median;
        case Input::Local:
            return images.local;
        case Input::Text:
            return images.text;
    }
    return images.photo;
}

using PlaneOperation = std::int32_t (*)(std::uint8_t* input, std::uint8_t* output);

struct OperationCase {
    const char* name;
    Input input;
    // Thinning changes its first plane; it is restored, untimed, before each run.
    bool changesInput;
    PlaneOperation run;
};

const OperationCase kOperations[] = {
    {"GreyMono", Input::Photo, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = out;
         return GreyMono(in);
     }},
    {"GreyMono2", Input::Photo, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = out;
         return GreyMono2(in);
     }},
    {"GreyHls", Input::Photo, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = out;
         return GreyHls(in);
     }},
    {"GreyHls2", Input::Photo, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = out;
         return GreyHls2(in);
     }},
    {"BinarizeBatch", Input::Grey, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = in;
         return BinarizeBatch(out);
     }},
    {"BinarizeLocal", Input::Grey, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = in;
         return BinarizeLocal(out);
     }},
    {"BinarizeHysteresis", Input::Grey, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         g_pGrey = in;
         return BinarizeHysteresis(out);
     }},
    {"CopyPlane", Input::Median, false,
     [](std::uint8_t* in, std::uint8_t* out) {
         return CopyPlane(in, out, g_geometry.width, g_geometry.height, g_geometry.bytesPerPixel,
                          g_geometry.rowStride);
     }},
    {"WhitenBorder", Input::Median, false,
     [](std::uint8_t*, std::uint8_t* out) {
         return WhitenBorder(out, g_geometry.width, g_geometry.height, g_geometry.bytesPerPixel,
                             g_geometry.rowStride);
     }},
    {"Shrink", Input::Median, false,
     [](std::uint8_t* in, std::uint8_t* out) { return Shrink(in, out); }},
    {"Expand", Input::Median, false,
     [](std::uint8_t* in, std::uint8_t* out) { return Expand(in, out); }},
    {"RemoveNoise", Input::Median, false,
     [](std::uint8_t* in, std::uint8_t* out) { return RemoveNoise(in, out); }},
    {"Thin", Input::Median, true,
     [](std::uint8_t* in, std::uint8_t* out) { return Thin(in, out); }},
    {"ThinToStable/median", Input::Median, true,
     [](std::uint8_t* in, std::uint8_t* out) { return ThinToStable(in, out); }},
    {"ThinToStable/local", Input::Local, true,
     [](std::uint8_t* in, std::uint8_t* out) { return ThinToStable(in, out); }},
    {"ThinToStable/text", Input::Text, true,
     [](std::uint8_t* in, std::uint8_t* out) { return ThinToStable(in, out); }},
};

void RunOperation(benchmark::State& state, const BenchImages& images, const OperationCase& op) {
    const std::vector<std::uint8_t>& pristine = Pick(images, op.input);
    std::vector<std::uint8_t> input = pristine;
    // The output starts as the input, so an operation in place (WhitenBorder)
    // works on the picture too.
    std::vector<std::uint8_t> output = pristine;
    UseGeometry(images.size);
    for (auto _ : state) {
        if (op.changesInput) {
            state.PauseTiming();
            std::memcpy(input.data(), pristine.data(), pristine.size());
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(op.run(input.data(), output.data()));
        benchmark::ClobberMemory();
    }
    g_pGrey = nullptr;
    std::uint32_t checksum = Checksum32(output.data(), output.size());
    if (op.changesInput)
        checksum = CombineChecksums(checksum, Checksum32(input.data(), input.size()));
    ReportPlaneWork(state, images.size, checksum);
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
    for (const OperationCase& op : kOperations) {
        RegisterSized(op.name, size, [&op](benchmark::State& state, const BenchImages& images) {
            RunOperation(state, images, op);
        });
    }
    RegisterSized("ComputeLuminanceHistogram", size, Histogram);
}
