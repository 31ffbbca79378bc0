#include "imaging/plane_paint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"

namespace {

constexpr std::uint32_t kOpaque = 0xff000000u;

std::uint32_t Colour(const std::uint8_t* pixel) {
    return kOpaque | std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 |
           std::uint32_t{pixel[0]};
}

TESSILO_VECTOR_CLONES void PaintRun(const std::uint8_t* __restrict pixels,
                                    std::uint32_t* __restrict out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = Colour(pixels + 3 * i);
}

// Painted pixels are counted row after row without filler: a run's index is
// its first pixel's place in `out`. The walk visits pixels in that order.
struct PaintRule {
    const std::uint8_t* plane;
    std::uint32_t* out;
    std::uint32_t* next = out;  // where the walk paints

    void Plain(const PixelRun& run) const {
        PaintRun(plane + run.offset, out + run.index, run.pixels);
    }
#if TESSILO_HAS_AVX2_FORMS
    // As PaintRun, eight pixels (24 bytes) a step: two 16-byte loads, at byte
    // 0 for pixels 0-3 and at byte 8 for pixels 4-7, so no load reaches past
    // the step's bytes; each pixel spread to its 32-bit lane and made opaque.
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        const __m256i spread =
            _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                             4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
        const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(kOpaque));
        const std::uint8_t* pixels = plane + run.offset;
        std::uint32_t* to = out + run.index;
        const std::size_t whole = run.InWholeSteps(8);
        for (std::size_t i = 0; i < whole; i += 8) {
            const std::uint8_t* from = pixels + 3 * i;
            const __m256i bytes =
                _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(from)), Load16(from + 8), 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                                _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
        }
        return whole;
    }
#endif
    void Pixel(std::ptrdiff_t offset) { *next++ = Colour(plane + offset); }
};

// The paint that also copies each pixel's three bytes into `copy`: a chunk
// at a time, so that the paint reads the bytes the copy has just brought
// into the cache.
struct PaintCopyingRule {
    PaintRule paint;
    std::uint8_t* copy;

    static constexpr std::size_t kChunkPixels = 4096;

    void Plain(const PixelRun& run) {
        for (std::size_t start = 0; start < run.pixels; start += kChunkPixels) {
            PixelRun chunk = run.After(start);
            chunk.pixels = std::min(kChunkPixels, chunk.pixels);
            std::memcpy(copy + chunk.offset, paint.plane + chunk.offset, 3 * chunk.pixels);
            RunVectorFirst(paint, chunk);
        }
    }
    void Pixel(std::ptrdiff_t offset) {
        std::memcpy(copy + offset, paint.plane + offset, 3);
        paint.Pixel(offset);
    }
};

}  // namespace

void PaintPlane(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out) {
    PaintRule rule{plane, out};
    ForEveryPixel(geometry, rule);
}

void PaintPlaneCopying(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out,
                       std::uint8_t* copy) {
    PaintCopyingRule rule{{plane, out}, copy};
    ForEveryPixel(geometry, rule);
}
