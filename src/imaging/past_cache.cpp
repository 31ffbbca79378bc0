#include "imaging/past_cache.h"

#include <algorithm>
#include <cstring>

#include "imaging/level_rows.h"
#include "imaging/painting_passes.h"
#include "imaging/pixel_lanes_avx2.h"

namespace {

#if TESSILO_HAS_AVX2_FORMS
constexpr std::size_t kLine = 32;  // bytes a streaming store takes, aligned

TESSILO_AVX2 inline void Stream32(void* at, __m256i bytes) {
    _mm256_stream_si256(static_cast<__m256i*>(at), bytes);
}

// How many elements of `elementBytes` from `at` on precede the first that
// starts a 32-byte line; kLine where none does.
std::size_t ElementsBeforeLine(const void* at, std::size_t elementBytes) {
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    std::size_t before = 0;
    while (before < kLine && (address + before * elementBytes) % kLine != 0) ++before;
    return before;
}

// 32 levels a step (96 bytes, three lines), as WriteLevels writes them.
TESSILO_AVX2 std::size_t StreamLevels(const std::uint8_t* levels, std::uint8_t* pixels,
                                      std::size_t count) {
    const std::size_t whole = count - count % kLevelGroup;
    for (std::size_t i = 0; i < whole; i += kLevelGroup) {
        const TripledLevels tripled = Triple(Load32(levels + i));
        for (std::size_t part = 0; part < 3; ++part) {
            Stream32(pixels + 3 * i + kLine * part, tripled.bytes[part]);
        }
    }
    return whole;
}

// Eight levels a step, as PaintLevels paints them.
TESSILO_AVX2 std::size_t StreamPaintedLevels(const std::uint8_t* levels, std::uint32_t* out,
                                             std::size_t count) {
    const __m256i spread = _mm256_set1_epi32(0x010101);
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(kOpaquePixel));
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const __m256i wide =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels + i)));
        Stream32(out + i, _mm256_or_si256(_mm256_mullo_epi32(wide, spread), opaque));
    }
    return whole;
}

// Eight pixels a step, as PaintPixels paints them.
TESSILO_AVX2 std::size_t StreamPaintedPixels(const std::uint8_t* pixels, std::uint32_t* out,
                                             std::size_t count) {
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8) Stream32(out + i, PaintedPixels8(pixels + 3 * i));
    return whole;
}

// Eight pixels a step.
TESSILO_AVX2 std::size_t StreamPixel(std::uint32_t pixel, std::uint32_t* out, std::size_t count) {
    const __m256i eight = _mm256_set1_epi32(static_cast<std::int32_t>(pixel));
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8) Stream32(out + i, eight);
    return whole;
}

TESSILO_AVX2 std::size_t StreamBytes(const std::uint8_t* from, std::uint8_t* to,
                                     std::size_t count) {
    const std::size_t whole = count - count % kLine;
    for (std::size_t i = 0; i < whole; i += kLine) Stream32(to + i, Load32(from + i));
    return whole;
}
#endif

// Writes `count` elements of `elementBytes` each from `out` on: `stream`
// (first, count) from the first element that starts a 32-byte line, over as
// many as it takes, which it returns, and `plain` (first, count) over the
// elements before and after those; `plain` over all of them where no element
// starts a line.
template <class Plain, class Stream>
void WriteAroundTheCache(const void* out, std::size_t elementBytes, std::size_t count, Plain plain,
                         [[maybe_unused]] Stream stream) {
#if TESSILO_HAS_AVX2_FORMS
    const std::size_t head = ElementsBeforeLine(out, elementBytes);
    if (UseAvx2Forms() && head < kLine && head < count) {
        plain(0, head);
        const std::size_t streamed = stream(head, count - head);
        plain(head + streamed, count - head - streamed);
        return;
    }
#endif
    plain(0, count);
}

}  // namespace

void WriteLevelsPastCache(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count) {
    WriteAroundTheCache(
        pixels, 3, count,
        [&](std::size_t first, std::size_t n) {
            WriteLevels(levels + first, pixels + 3 * first, n);
        },
        [&](std::size_t first, std::size_t n) {
            return StreamLevels(levels + first, pixels + 3 * first, n);
        });
}

void PaintLevelsPastCache(const std::uint8_t* levels, std::uint32_t* out, std::size_t count) {
    WriteAroundTheCache(
        out, sizeof *out, count,
        [&](std::size_t first, std::size_t n) { PaintLevels(levels + first, out + first, n); },
        [&](std::size_t first, std::size_t n) {
            return StreamPaintedLevels(levels + first, out + first, n);
        });
}

void PaintPixelsPastCache(const std::uint8_t* pixels, std::uint32_t* out, std::size_t count) {
    WriteAroundTheCache(
        out, sizeof *out, count,
        [&](std::size_t first, std::size_t n) { PaintPixels(pixels + 3 * first, out + first, n); },
        [&](std::size_t first, std::size_t n) {
            return StreamPaintedPixels(pixels + 3 * first, out + first, n);
        });
}

void CopyPastCache(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
    WriteAroundTheCache(
        to, 1, bytes,
        [&](std::size_t first, std::size_t n) { std::memcpy(to + first, from + first, n); },
        [&](std::size_t first, std::size_t n) { return StreamBytes(from + first, to + first, n); });
}

void FillPastCache(std::uint32_t* out, std::size_t count, std::uint32_t pixel) {
    WriteAroundTheCache(
        out, sizeof *out, count,
        [&](std::size_t first, std::size_t n) { std::fill_n(out + first, n, pixel); },
        [&](std::size_t first, std::size_t n) { return StreamPixel(pixel, out + first, n); });
}

void FinishWritingPastCache() {
#if TESSILO_HAS_AVX2_FORMS
    _mm_sfence();
#endif
}
