#include "imaging/past_cache.h"

#include <algorithm>

#include "imaging/level_rows.h"
#include "imaging/painting_passes.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"

namespace {

#if TESSILO_HAS_AVX2_FORMS
constexpr std::size_t kLine = 32;  // bytes a streaming store takes, aligned

TESSILO_AVX2 inline void Stream32(std::uint8_t* at, __m256i bytes) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(at), bytes);
}

// The levels of a run whose first pixel starts a 32-byte line, as
// WriteLevels writes them, 32 pixels (three lines) a step.
struct StreamLevelsRule {
    const std::uint8_t* levels;
    std::uint8_t* pixels;

    void Plain(const PixelRun& run) const {
        WriteLevels(levels + run.index, pixels + run.offset, run.pixels);
    }
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        const std::uint8_t* from = levels + run.index;
        std::uint8_t* to = pixels + run.offset;
        const std::size_t whole = run.InWholeSteps(kLevelGroup);
        for (std::size_t i = 0; i < whole; i += kLevelGroup) {
            const TripledLevels tripled = Triple(Load32(from + i));
            for (std::size_t part = 0; part < 3; ++part) {
                Stream32(to + 3 * i + kLine * part, tripled.bytes[part]);
            }
        }
        return whole;
    }
};

// How many pixels from `pixels` on precede the first that starts a 32-byte
// line: the k below 32 with 3 k + (pixels mod 32) a multiple of 32, which
// exists since 3 and 32 have no common factor (3 * 11 = 33 = 1 mod 32).
std::size_t PixelsBeforeLine(const std::uint8_t* pixels) {
    const std::size_t bytesBefore =
        (kLine - reinterpret_cast<std::uintptr_t>(pixels) % kLine) % kLine;
    return 11 * bytesBefore % kLine;
}

// PaintLevels over the pixels from the first that starts a 32-byte line,
// eight (one line) a step; returns how many it took.
TESSILO_AVX2 std::size_t StreamPaintedLevels(const std::uint8_t* levels, std::uint32_t* out,
                                             std::size_t count) {
    const __m256i spread = _mm256_set1_epi32(0x010101);
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(kOpaquePixel));
    const std::size_t whole = count - count % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const __m256i wide =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(levels + i)));
        Stream32(reinterpret_cast<std::uint8_t*>(out + i),
                 _mm256_or_si256(_mm256_mullo_epi32(wide, spread), opaque));
    }
    return whole;
}
#endif

}  // namespace

void WriteLevelsPastCache(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count) {
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) {
        const std::size_t head = std::min(PixelsBeforeLine(pixels), count);
        WriteLevels(levels, pixels, head);
        StreamLevelsRule rule{levels, pixels};
        RunVectorFirst(rule, PixelRun::Row(count).After(head));
        // Streaming stores are not ordered with later stores: they must all
        // land before another thread may read the row.
        _mm_sfence();
        return;
    }
#endif
    WriteLevels(levels, pixels, count);
}

void PaintLevelsPastCache(const std::uint8_t* levels, std::uint32_t* out, std::size_t count) {
    std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) {
        const std::size_t bytesBefore =
            (kLine - reinterpret_cast<std::uintptr_t>(out) % kLine) % kLine;
        done = std::min(bytesBefore / sizeof *out, count);
        PaintLevels(levels, out, done);
        done += StreamPaintedLevels(levels + done, out + done, count - done);
    }
#endif
    PaintLevels(levels + done, out + done, count - done);
#if TESSILO_HAS_AVX2_FORMS
    _mm_sfence();
#endif
}
