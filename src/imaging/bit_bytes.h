// Internal to the imaging library: bits to bytes and bytes to bits, for the
// passes that judge 64 pixels to a word and write them back as levels.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/vector_path.h"

#if TESSILO_HAS_AVX2_FORMS
#include <immintrin.h>
#endif

// The bits of eight bytes that each hold 0 or 1, byte i to bit i; the
// multiplication gathers them in the top byte given the little-endian load.
static_assert(std::endian::native == std::endian::little);
inline std::uint64_t PackBits(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return (word * 0x0102040810204080ULL) >> 56;
}

// Eight bytes, 0 or 255, from the bits of each index, bit i to byte i.
inline constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::size_t bits = 0; bits < table.size(); ++bits) {
        for (std::size_t i = 0; i < 8; ++i) {
            if ((bits >> i) & 1) table[bits] |= std::uint64_t{0xFF} << (8 * i);
        }
    }
    return table;
}();

#if TESSILO_HAS_AVX2_FORMS
// 32 bytes, 255 where the bit of the same index is set and 0 elsewhere.
TESSILO_AVX2 inline __m256i SpreadBits(std::uint32_t bits) {
    const __m256i byteOfBit = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                               2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bitOfByte = _mm256_set1_epi64x(static_cast<std::int64_t>(0x8040201008040201));
    const __m256i spread =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<std::int32_t>(bits)), byteOfBit);
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bitOfByte), bitOfByte);
}
#endif
