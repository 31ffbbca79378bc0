#include "imaging/level_bits.h"

#include "imaging/geometry.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/row_driver.h"

namespace {

// One word of each set per 64 columns (the last word partly filled).
void PlainLevelBits(const std::uint8_t* pixels, std::size_t columns, std::uint64_t* black,
                    std::uint64_t* white) {
    for (std::size_t start = 0; start < columns; start += 64) {
        const std::size_t end = start + 64 < columns ? start + 64 : columns;
        std::uint64_t blackWord = 0;
        std::uint64_t whiteWord = 0;
        for (std::size_t c = start; c < end; ++c) {
            const std::uint8_t level = pixels[3 * c + 2];
            blackWord |= std::uint64_t{level == kBlack} << (c - start);
            whiteWord |= std::uint64_t{level == kWhite} << (c - start);
        }
        black[start / 64] = blackWord;
        white[start / 64] = whiteWord;
    }
}

#if TESSILO_HAS_AVX2_FORMS
// Bit i set where byte i of `levels` equals the byte of `of`.
TESSILO_AVX2 inline std::uint32_t EqualBytes(__m256i levels, __m256i of) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(levels, of)));
}
#endif

// The words of a row from its pixels; the AVX2 form takes whole words of 64
// columns, so a run's index always starts a word.
struct LevelBitsRule {
    const std::uint8_t* pixels;
    std::uint64_t* black;  // the first word after the padding
    std::uint64_t* white;

    void Plain(const PixelRun& run) const {
        PlainLevelBits(pixels + run.offset, run.pixels, black + run.index / 64,
                       white + run.index / 64);
    }
#if TESSILO_HAS_AVX2_FORMS
    TESSILO_AVX2 std::size_t Vector(const PixelRun& run) const {
        const std::size_t whole = run.InWholeSteps(64);
        const __m256i allSet = _mm256_set1_epi8(-1);
        for (std::size_t c = 0; c < whole; c += 64) {
            const std::uint8_t* at = pixels + run.offset + 3 * c;
            const std::size_t word = (run.index + c) / 64;
            const __m256i low = LoadLevels(at);
            const __m256i high = LoadLevels(at + 96);
            const __m256i none = _mm256_setzero_si256();
            black[word] = EqualBytes(low, none) | std::uint64_t{EqualBytes(high, none)} << 32;
            white[word] = EqualBytes(low, allSet) | std::uint64_t{EqualBytes(high, allSet)} << 32;
        }
        return whole;
    }
#endif
};

}  // namespace

void ReadLevelBits(const std::uint8_t* pixels, std::size_t count, std::uint64_t* black,
                   std::uint64_t* white) {
    const std::size_t last = BitWords(count) - 1;
    black[0] = white[0] = 0;
    black[last] = white[last] = 0;
    LevelBitsRule rule{pixels, black + 1, white + 1};
    RunVectorFirst(rule, PixelRun::Row(count));
}

bool EveryColumnSet(const std::uint64_t* black, const std::uint64_t* white, std::size_t count) {
    const std::size_t full = count / 64;
    std::uint64_t missing = 0;
    for (std::size_t x = 1; x <= full; ++x) missing |= ~(black[x] | white[x]);
    const std::uint64_t rest = (std::uint64_t{1} << (count % 64)) - 1;
    missing |= rest & ~(black[full + 1] | white[full + 1]);
    return missing == 0;
}
