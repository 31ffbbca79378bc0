// Internal to the imaging library: the hot loops are plain C++ written for
// the compiler to vectorize. On x86-64 each function marked with
// TESSILO_VECTOR_CLONES is compiled twice, for the baseline instruction set
// and for AVX2, and the loader picks the one the processor runs; the results
// are the same bytes either way, since the loops use integer arithmetic only.
// Under AddressSanitizer and ThreadSanitizer, whose run-time is not ready when
// the loader resolves the clones, each function is compiled once.
// Such functions stay inside their file (anonymous namespace): a caller in
// another file must reach one plain symbol.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"
#include "platform/row_sharing.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX2__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TESSILO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TESSILO_VECTOR_CLONES
#endif

// The fast forms need three-byte pixels and rows that do not overlap; any
// other geometry takes the pixel-by-pixel walk.
inline bool PackedPixels(const ImageGeometry& geometry) {
    return geometry.bytesPerPixel == 3 && geometry.width > 0 && geometry.height > 0 &&
           geometry.rowStride >= static_cast<std::int64_t>(geometry.width) * 3;
}

// Three-byte pixels with rows back to back, as the document's planes are:
// the passes that read neighbouring rows as one run need no gap between them.
inline bool PackedRows(const ImageGeometry& geometry) {
    return PackedPixels(geometry) &&
           geometry.rowStride == static_cast<std::int64_t>(geometry.width) * 3;
}

// Calls run(offset, pixels) for each stretch of back-to-back pixels of rows
// firstRow..endRow-1 of a packed geometry: those rows at once when rows have
// no gap between them.
template <class Run>
void ForEachPixelRunOfRows(const ImageGeometry& geometry, std::int32_t firstRow,
                           std::int32_t endRow, Run run) {
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(geometry.width) * 3;
    if (firstRow >= endRow) return;
    if (geometry.rowStride == rowBytes) {
        run(static_cast<std::ptrdiff_t>(firstRow) * rowBytes,
            static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(endRow - firstRow));
        return;
    }
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        run(static_cast<std::ptrdiff_t>(row) * geometry.rowStride,
            static_cast<std::size_t>(geometry.width));
    }
}

// ForEachPixelRun over pieces of the rows shared between two threads where
// ForRowPieces shares them: run(worker, offset, pixels).
template <class Run>
void ForEachPixelRunByHalves(const ImageGeometry& geometry, Run run) {
    ForRowPieces(geometry.width, geometry.height,
                 [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                     ForEachPixelRunOfRows(geometry, firstRow, endRow,
                                           [&](std::ptrdiff_t offset, std::size_t pixels) {
                                               run(worker, offset, pixels);
                                           });
                 });
}
