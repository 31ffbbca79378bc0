#include "imaging/plane_paint.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "imaging/painting_passes.h"
#include "imaging/past_cache.h"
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
// As PaintRun, eight pixels (24 bytes) a step.
TESSILO_AVX2 std::size_t PaintPixelsAvx2(const std::uint8_t* pixels, std::uint32_t* out,
                                         std::size_t count) {
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), PaintedPixels8(pixels + 3 * i));
    }
    return whole;
}
#endif

// Beyond the last-level cache the painted pixels go around it: nothing of
// the paint is read back in the pass.
void PaintPlane(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out) {
    PaintRule rule{plane, out, WorthWritingPastCache(geometry)};
    ForEveryPixel(geometry, rule);
}

// The copy a chunk at a time, so that the paint reads the bytes the copy has
// just brought into the cache.
void PaintPlaneCopying(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out,
                       std::uint8_t* copy) {
    CopyRule rule{plane, copy};
    ForEveryPixelPainting(geometry, rule, copy, out);
}

// Shared between both threads and, beyond the last-level cache, around it: a
// fill through the cache on one thread first read every line it wrote, and
// took as long as the paint of the original beside it.
void PaintWhite(const ImageGeometry& geometry, std::uint32_t* out) {
    const std::uint32_t white = kOpaquePixel | 0xffffffu;
    const bool pastCache = WorthWritingPastCache(geometry);
    const auto width = static_cast<std::size_t>(geometry.width);
    ForRowPieces(geometry.width, geometry.height,
                 [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
                     std::uint32_t* const first = out + static_cast<std::size_t>(firstRow) * width;
                     const std::size_t count = static_cast<std::size_t>(endRow - firstRow) * width;
                     if (!pastCache) {
                         std::fill_n(first, count, white);
                         return;
                     }
                     FillPastCache(first, count, white);
                     FinishWritingPastCache();
                 });
}
