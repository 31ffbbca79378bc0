#include "imaging/level_bits.h"

#include "imaging/geometry.h"
#include "imaging/pixel_lanes_avx2.h"
#include "imaging/vector_path.h"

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

// Whole words of 64 columns; returns how many columns it took.
TESSILO_AVX2 std::size_t LevelBitGroups(const std::uint8_t* pixels, std::size_t columns,
                                        std::uint64_t* black, std::uint64_t* white) {
    const std::size_t whole = columns - columns % 64;
    const __m256i allSet = _mm256_set1_epi8(-1);
    for (std::size_t c = 0; c < whole; c += 64) {
        const std::uint8_t* at = pixels + 3 * c;
        const __m256i low = LoadLevels(at);
        const __m256i high = LoadLevels(at + 96);
        const __m256i none = _mm256_setzero_si256();
        black[c / 64] = EqualBytes(low, none) | std::uint64_t{EqualBytes(high, none)} << 32;
        white[c / 64] = EqualBytes(low, allSet) | std::uint64_t{EqualBytes(high, allSet)} << 32;
    }
    return whole;
}
#endif

}  // namespace

void ReadLevelBits(const std::uint8_t* pixels, std::size_t count, std::uint64_t* black,
                   std::uint64_t* white) {
    const std::size_t last = BitWords(count) - 1;
    black[0] = white[0] = 0;
    black[last] = white[last] = 0;
    std::size_t done = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) done = LevelBitGroups(pixels, count, black + 1, white + 1);
#endif
    PlainLevelBits(pixels + 3 * done, count - done, black + 1 + done / 64, white + 1 + done / 64);
}
