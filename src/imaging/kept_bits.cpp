/*
 * Converts rows between one byte a level and one bit a pixel, set where the pixel is black, and
 * keeps the bits past a row's end and its padding words at 0. Packing and spreading first let the
 * AVX2 form, where it may run, take the whole 64-column words; the plain loops go on from the
 * count it returns. Rows whose bits were set piecemeal are tidied afterwards, and the border is
 * whitened directly in the bits.
 */
#include "imaging/kept_bits.h"

#include <algorithm>
#include <cstring>

#include "imaging/bit_bytes.h"
#include "imaging/pixel_lanes_avx2.h"

namespace {

// The black bits of eight levels, each 0 or 255: the white ones are the
// levels' lowest bits.
std::uint64_t BlackOfEight(const std::uint8_t* levels) {
    std::uint8_t lowest[8];
    for (std::size_t i = 0; i < 8; ++i) lowest[i] = levels[i] & 1;
    // The inversion also sets the 56 bits above the byte; unmasked, they would blacken other
    // columns when the caller ORs the bytes into a word.
    return ~PackBits(lowest) & 0xFF;
}

#if TESSILO_HAS_AVX2_FORMS
// PackBlackWords's whole words; returns how many levels they took.
TESSILO_AVX2 std::size_t PackBlackWordsAvx2(const std::uint8_t* levels, std::size_t count,
                                            std::uint64_t* words) {
    const __m256i black = _mm256_setzero_si256();
    const std::size_t whole = count - count % 64;
    for (std::size_t c = 0; c < whole; c += 64) {
        // Cast to unsigned before widening: a set bit 31 would otherwise be sign-extended over the
        // high half.
        const auto low = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(Load32(levels + c), black)));
        const auto high = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(Load32(levels + c + 32), black)));
        words[c / 64] = std::uint64_t{high} << 32 | low;
    }
    return whole;
}

// SpreadWhiteLevels's whole words; returns how many columns they took.
TESSILO_AVX2 std::size_t SpreadWhiteWordsAvx2(const std::uint64_t* row, std::size_t count,
                                              std::uint8_t* levels) {
    const std::size_t whole = count - count % 64;
    for (std::size_t c = 0; c < whole; c += 64) {
        const std::uint64_t white = ~row[1 + c / 64];
        Store32(levels + c, SpreadBits(static_cast<std::uint32_t>(white)));
        Store32(levels + c + 32, SpreadBits(static_cast<std::uint32_t>(white >> 32)));
    }
    return whole;
}
#endif

}  // namespace

std::size_t KeptBitWords(const ImageGeometry& geometry) {
    // A negative height must stop here, as the cast below would make it a huge count.
    if (geometry.width < 64 || geometry.height <= 0) return 0;
    return KeptBitRowWords(geometry.width) * static_cast<std::size_t>(geometry.height);
}

void PackBlackWords(const std::uint8_t* levels, std::size_t count, std::uint64_t* words) {
    std::size_t c = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) c = PackBlackWordsAvx2(levels, count, words);
#endif
    for (; c + 64 <= count; c += 64) {
        std::uint64_t word = 0;
        for (std::size_t byte = 0; byte < 8; ++byte) {
            word |= BlackOfEight(levels + c + 8 * byte) << (8 * byte);
        }
        words[c / 64] = word;
    }
    // With 70 levels, levels 64..69 become bits 0..5 of words[1]; a multiple of 64 writes no
    // further word.
    if (c < count) {
        std::uint64_t word = 0;
        for (std::size_t i = c; i < count; ++i) word |= std::uint64_t{levels[i] == 0} << (i - c);
        words[c / 64] = word;
    }
}

void PackBlackRow(const std::uint8_t* levels, std::size_t count, std::uint64_t* row) {
    PackBlackWords(levels, count, row + 1);
    row[0] = 0;
    row[KeptBitRowWords(static_cast<std::int32_t>(count)) - 1] = 0;
}

void FinishBlackRow(std::uint64_t* row, std::size_t count) {
    const std::size_t words = KeptBitRowWords(static_cast<std::int32_t>(count));
    row[0] = 0;
    row[words - 1] = 0;
    // With 100 columns this keeps bits 0..35 of row[2]. A multiple of 64 is left out because its
    // mask would be 0 and erase a full word.
    if (count % 64 != 0) row[words - 2] &= (std::uint64_t{1} << (count % 64)) - 1;
}

void WhitenBorderBits(std::uint64_t* words, std::int32_t width, std::int32_t height) {
    const std::size_t rowWords = KeptBitRowWords(width);
    const auto last = static_cast<std::size_t>(width) - 1;
    std::fill_n(words, rowWords, 0);
    std::fill_n(KeptBitRow(words, width, height - 1), rowWords, 0);
    // The first and last rows are already cleared whole, so a height of 1 or 2 leaves nothing to
    // do here.
    for (std::int32_t row = 1; row + 1 < height; ++row) {
        std::uint64_t* const bits = KeptBitRow(words, width, row);
        bits[1] &= ~std::uint64_t{1};
        // With a width of 100 the last column is 99: bit 35 of word 2.
        bits[1 + last / 64] &= ~(std::uint64_t{1} << last % 64);
    }
}

void SpreadWhiteLevels(const std::uint64_t* row, std::size_t count, std::uint8_t* levels) {
    std::size_t c = 0;
#if TESSILO_HAS_AVX2_FORMS
    if (UseAvx2Forms()) c = SpreadWhiteWordsAvx2(row, count, levels);
#endif
    for (; c < count; c += 8) {
        const auto white = static_cast<std::uint8_t>(~(row[1 + c / 64] >> (c % 64)));
        const std::uint64_t spread = kSpreadBits[white];
        // The last copy is cut to the columns left, 6 of 70 columns from c = 64, so nothing is
        // written past the levels.
        std::memcpy(levels + c, &spread, count - c < 8 ? count - c : 8);
    }
}
