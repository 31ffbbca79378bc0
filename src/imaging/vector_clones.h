// Internal to the imaging library: the hot loops are plain C++ written for
// the compiler to vectorize. On x86-64 each function marked with
// TESSILO_VECTOR_CLONES is compiled twice, for the baseline instruction set
// and for AVX2, and the loader picks the one the processor runs; the results
// are the same bytes either way, since the loops use integer arithmetic only.
// TESSILO_LOGIC_CLONES adds a third form, for processors with AVX-512
// (x86-64-v4), for the functions that are mostly bit logic on words: there
// the compiler makes three inputs one instruction (vpternlog), on the same
// 256-bit vectors.
// Under AddressSanitizer and ThreadSanitizer, whose run-time is not ready when
// the loader resolves the clones, each function is compiled once.
// Such functions stay inside their file (anonymous namespace): a caller in
// another file must reach one plain symbol.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX2__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TESSILO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define TESSILO_LOGIC_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define TESSILO_VECTOR_CLONES
#define TESSILO_LOGIC_CLONES
#endif

// The loops take runs of three-byte pixels from rows that do not overlap; the
// row driver (row_driver.h) walks any other geometry pixel by pixel.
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
