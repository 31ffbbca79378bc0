#include "imaging/level_bits.h"

#include <algorithm>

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

// The black and white words of the 64 pixels at `at`.
TESSILO_AVX2 inline void ReadWordAvx2(const std::uint8_t* at, std::uint64_t& black,
                                      std::uint64_t& white) {
    const __m256i low = LoadLevels(at);
    const __m256i high = LoadLevels(at + 96);
    const __m256i none = _mm256_setzero_si256();
    const __m256i allSet = _mm256_set1_epi8(-1);
    black = EqualBytes(low, none) | std::uint64_t{EqualBytes(high, none)} << 32;
    white = EqualBytes(low, allSet) | std::uint64_t{EqualBytes(high, allSet)} << 32;
}

// ReadLevelBitsEvery for a row of 64 columns or more: a word that starts
// before the row or ends past it is read from the 64 columns that start or
// end it and shifted into place.
TESSILO_AVX2 void ReadLevelBitsEveryAvx2(std::size_t step, const std::uint8_t* pixels,
                                         std::size_t count, std::size_t words, std::uint64_t* black,
                                         std::uint64_t* white) {
    ReadWordAvx2(pixels, black[1], white[1]);
    black[1] <<= 1;
    white[1] <<= 1;
    std::size_t x = 2;
    for (; x + 1 < words && (x - 1) * step + 63 <= count; ++x) {
        ReadWordAvx2(pixels + 3 * ((x - 1) * step - 1), black[x], white[x]);
    }
    for (; x + 1 < words; ++x) {
        const std::size_t start = (x - 1) * step - 1;
        black[x] = white[x] = 0;
        if (start >= count) continue;
        ReadWordAvx2(pixels + 3 * (count - 64), black[x], white[x]);
        black[x] >>= start - (count - 64);
        white[x] >>= start - (count - 64);
    }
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
        for (std::size_t c = 0; c < whole; c += 64) {
            const std::size_t word = (run.index + c) / 64;
            ReadWordAvx2(pixels + run.offset + 3 * c, black[word], white[word]);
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

void ReadLevelBitsEvery(std::size_t step, const std::uint8_t* pixels, std::size_t count,
                        std::size_t words, std::uint64_t* black, std::uint64_t* white) {
    black[0] = white[0] = 0;
    black[words - 1] = white[words - 1] = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms() && count >= 64 && words >= 3) {
        ReadLevelBitsEveryAvx2(step, pixels, count, words, black, white);
        return;
    }
#endif
    // Word 1 starts a column before the row, and the last ones may end past
    // it.
    for (std::size_t x = 1; x + 1 < words; ++x) {
        const std::size_t first = x == 1 ? 0 : (x - 1) * step - 1;
        const std::size_t shift = x == 1 ? 1 : 0;
        std::uint64_t blackWord = 0;
        std::uint64_t whiteWord = 0;
        if (first < count) {
            const std::size_t columns = std::min(count - first, 64 - shift);
            PlainLevelBits(pixels + 3 * first, columns, &blackWord, &whiteWord);
        }
        black[x] = blackWord << shift;
        white[x] = whiteWord << shift;
    }
}

void ReadBlackBitsEvery(std::size_t step, const std::uint64_t* row, std::size_t count,
                        std::size_t words, std::uint64_t* black, std::uint64_t* white) {
    // Column c is bit 64 + c of the row, and no bit past its words is set.
    const std::size_t rowWords = BitWords(count);
    auto bitsFrom = [&](std::size_t position) {
        const std::size_t at = position / 64;
        const std::size_t shift = position % 64;
        const std::uint64_t low = at < rowWords ? row[at] : 0;
        const std::uint64_t high = at + 1 < rowWords ? row[at + 1] : 0;
        return shift == 0 ? low : low >> shift | high << (64 - shift);
    };
    black[0] = white[0] = 0;
    black[words - 1] = white[words - 1] = 0;
    for (std::size_t x = 1; x + 1 < words; ++x) {
        // Bit i of word x is column (x - 1) * step - 1 + i: the row's bits
        // from 63 + (x - 1) * step on, and in the row for i from `first`
        // (column 0) to before `end` (column count).
        const std::size_t start = (x - 1) * step;
        const std::size_t first = x == 1 ? 1 : 0;
        const std::size_t end = std::min(count + 1 - std::min(start, count + 1), std::size_t{64});
        const std::uint64_t inRow =
            end <= first ? 0 : (~std::uint64_t{0} >> (64 - (end - first))) << first;
        black[x] = bitsFrom(63 + start);
        white[x] = ~black[x] & inRow;
    }
}
