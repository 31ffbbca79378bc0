#include "imaging/plane_paint.h"

#include <cstddef>

#include "imaging/pixel_lanes_avx2.h"
#include "imaging/vector_clones.h"
#include "imaging/vector_path.h"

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

#if TESSILO_HAS_AVX2_FORMS
// As PaintRun, eight pixels (24 bytes) a step: two 16-byte loads, at byte 0
// for pixels 0-3 and at byte 8 for pixels 4-7, so no load reaches past the
// step's bytes; each pixel spread to its 32-bit lane and made opaque.
TESSILO_AVX2 std::size_t PaintGroups(const std::uint8_t* pixels, std::uint32_t* out,
                                     std::size_t count) {
    const __m256i spread =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                         4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(kOpaque));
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

}  // namespace

void PaintPlane(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out) {
    const ImageGeometry& g = geometry;
    // The document's planes: three-byte pixels with rows back to back, a run
    // per half of the rows, the two at once on a large plane.
    if (PackedRows(g)) {
        ForEachPixelRunByHalves(g, [&](std::int32_t, std::ptrdiff_t offset, std::size_t count) {
            std::uint32_t* to = out + offset / 3;
            std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
            if (UseAvx2Forms()) done = PaintGroups(plane + offset, to, count);
#endif
            PaintRun(plane + offset + 3 * done, to + done, count - done);
        });
        return;
    }
    for (std::int32_t y = 0; y < g.height; ++y) {
        const std::uint8_t* pixel = plane + static_cast<std::size_t>(y) * g.rowStride;
        for (std::int32_t x = 0; x < g.width; ++x, pixel += g.bytesPerPixel) *out++ = Colour(pixel);
    }
}
