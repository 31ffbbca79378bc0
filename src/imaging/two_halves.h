// Internal to the imaging library and the document's surfaces: the one place
// where an operation uses a second thread. The whole-plane passes whose rows
// depend only on a few rows around them (the grey conversions, the
// histogram, the binarizations, a thinning sweep, shrink, expand and noise
// removal, the surface paints) run over the upper and the lower half of the
// rows at once on a large plane, the lower half on a thread of its own, and
// return when both are done. Each half writes only rows of its own and reads
// none the other writes, so the result is the same bytes as one pass. Small
// planes, a single processor or a system that will not start a thread take
// both halves on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>

#include "imaging/geometry.h"
#include "imaging/vector_clones.h"

// Planes of fewer pixels stay on one thread: starting one costs tens of
// microseconds.
inline constexpr std::size_t kTwoHalvesPixels = std::size_t{1} << 20;

// Calls pass(half, firstRow, endRow) for half 0 (rows 0..height/2-1) and
// half 1 (the rest), at once where it pays. An exception from either half
// reaches the caller once both have ended.
template <class Pass>
void ForTwoHalves(std::int32_t width, std::int32_t height, Pass pass) {
    const std::int32_t middle = height / 2;
    const bool worthIt =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) >= kTwoHalvesPixels &&
        std::thread::hardware_concurrency() >= 2;
    if (worthIt) {
        std::exception_ptr lowerFailure;
        std::thread lower;
        try {
            lower = std::thread([&pass, &lowerFailure, middle, height] {
                try {
                    pass(1, middle, height);
                } catch (...) {
                    lowerFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: both halves below, one after the other.
        }
        if (lower.joinable()) {
            try {
                pass(0, 0, middle);
            } catch (...) {
                lower.join();
                throw;
            }
            lower.join();
            if (lowerFailure) std::rethrow_exception(lowerFailure);
            return;
        }
    }
    pass(0, 0, middle);
    pass(1, middle, height);
}

// ForEachPixelRun over the upper and the lower half of the rows at once
// where ForTwoHalves runs them so: run(half, offset, pixels).
template <class Run>
void ForEachPixelRunByHalves(const ImageGeometry& geometry, Run run) {
    ForTwoHalves(geometry.width, geometry.height,
                 [&](std::int32_t half, std::int32_t firstRow, std::int32_t endRow) {
                     ForEachPixelRunOfRows(geometry, firstRow, endRow,
                                           [&](std::ptrdiff_t offset, std::size_t pixels) {
                                               run(half, offset, pixels);
                                           });
                 });
}
