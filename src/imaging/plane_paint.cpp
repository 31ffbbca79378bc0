#include "imaging/plane_paint.h"

#include <cstddef>
#include <cstring>

#include "imaging/painting_passes.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"

namespace {

TESSILO_VECTOR_CLONES void PaintRun(const std::uint8_t* __restrict pixels,
                                    std::uint32_t* __restrict out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = PaintedPixel(pixels + 3 * i);
}

TESSILO_VECTOR_CLONES void PaintLevelRun(const std::uint8_t* __restrict levels,
                                         std::uint32_t* __restrict out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = kOpaquePixel | std::uint32_t{levels[i]} * 0x010101u;
    }
}

// Each pixel's three bytes of `plane` into `copy`.
struct CopyRule {
    const std::uint8_t* plane;
    std::uint8_t* copy;

    void Plain(const PixelRun& run) const {
        std::memcpy(copy + run.offset, plane + run.offset, 3 * run.pixels);
    }
    void Pixel(std::ptrdiff_t offset) const { std::memcpy(copy + offset, plane + offset, 3); }
};

}  // namespace

void PaintPixels(const std::uint8_t* pixels, std::uint32_t* out, std::size_t count) {
    PaintRun(pixels, out, count);
}

void PaintLevels(const std::uint8_t* levels, std::uint32_t* out, std::size_t count) {
    PaintLevelRun(levels, out, count);
}

#if TESSILO_HAS_AVX2_FORMS
// As PaintRun, eight pixels (24 bytes) a step: two 16-byte loads, at byte 0
// for pixels 0-3 and at byte 8 for pixels 4-7, so no load reaches past the
// step's bytes; each pixel spread to its 32-bit lane and made opaque.
TESSILO_AVX2 std::size_t PaintPixelsAvx2(const std::uint8_t* pixels, std::uint32_t* out,
                                         std::size_t count) {
    const __m256i spread =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                         4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(kOpaquePixel));
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const std::uint8_t* from = pixels + 3 * i;
        const __m256i bytes =
            _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(from)), Load16(from + 8), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque));
    }
    return whole;
}
#endif

void PaintPlane(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out) {
    PaintRule rule{plane, out};
    ForEveryPixel(geometry, rule);
}

// The copy a chunk at a time, so that the paint reads the bytes the copy has
// just brought into the cache.
void PaintPlaneCopying(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out,
                       std::uint8_t* copy) {
    CopyRule rule{plane, copy};
    ForEveryPixelPainting(geometry, rule, copy, out);
}
