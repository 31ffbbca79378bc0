/*
 * Runs single image operations on ready-made pictures, so that a caller can time each and compare
 * the bytes it leaves. A table row pairs an operation with its starting picture and a lambda that
 * gives it the common form of one input and one output plane. OperationRun calls the lambda on
 * planes of its own, while HistogramRun reads the grey plane directly. Some rows hand a plane over
 * through the global g_pGrey, so two runs must not overlap.
 */
#include "plane_operations.h"

#include <cstring>

#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"
#include "imaging/plane_utils.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

// Returns a reference into `images`, not a copy, so it is valid only as long as `images` is.
const std::vector<std::uint8_t>& InputOf(const BenchImages& images, Input input) {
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

// g_pGrey is the output of the Grey rows but the input of the Binarize rows, so each of those
// lambdas points it at the right plane before the call.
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

}  // namespace

std::span<const OperationCase> PlaneOperations() { return kOperations; }

// m_pristine must stay declared ahead of m_input and m_output: members are initialised in
// declaration order, and both planes copy from it. `images` and `operation` are held by reference
// and must outlive the run.
OperationRun::OperationRun(const BenchImages& images, const OperationCase& operation)
    : m_images(images),
      m_operation(operation),
      m_pristine(InputOf(images, operation.input)),
      m_input(m_pristine),
      m_output(m_pristine) {}

// g_pGrey may still point into m_input or m_output, which are freed right after this body.
OperationRun::~OperationRun() { g_pGrey = nullptr; }

void OperationRun::Restore() { std::memcpy(m_input.data(), m_pristine.data(), m_pristine.size()); }

void OperationRun::Run() {
    // Set before each run, as the CopyPlane and WhitenBorder rows read g_geometry for their
    // arguments.
    UseGeometry(m_images.size);
    benchmark::DoNotOptimize(m_operation.run(m_input.data(), m_output.data()));
}

std::uint32_t OperationRun::Checksum() const {
    const std::uint32_t output = Checksum32(m_output.data(), m_output.size());
    // Where the operation writes to its input plane too, that plane counts as part of the result.
    if (!m_operation.changesInput) return output;
    return CombineChecksums(output, Checksum32(m_input.data(), m_input.size()));
}

void HistogramRun::Run() {
    const BenchSize& size = m_images.size;
    // Three bytes per pixel and no row padding: a width of 4000 gives a stride of 12000.
    m_histogram =
        ComputeLuminanceHistogram(m_images.grey.data(), size.width, size.height, 3, size.width * 3);
    benchmark::DoNotOptimize(m_histogram);
}

std::uint32_t HistogramRun::Checksum() const {
    // Derived here and not in Run, which keeps the curve out of the timed part.
    const HistogramCurve curve = ComputeHistogramCurve(m_histogram);
    return CombineChecksums(
        Checksum32(reinterpret_cast<const std::uint8_t*>(m_histogram.counts.data()),
                   sizeof m_histogram.counts),
        Checksum32(reinterpret_cast<const std::uint8_t*>(curve.y.data()), sizeof curve.y));
}
