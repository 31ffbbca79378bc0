#include "imaging/grey_avx2.h"

#if TESSILO_HAS_AVX2_FORMS

#include <algorithm>

#include "imaging/pixel_lanes_avx2.h"

namespace {

TESSILO_AVX2 inline __m256i Pair(const std::uint8_t* low, const std::uint8_t* high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(low)), Load16(high), 1);
}

// The per-pixel values of the 16 pixels at `pixels`, as 16-bit lanes in
// pixel order. Each 128-bit half of a load holds four pixels, spread to
// 32-bit lanes [b g r 0]; multiplying bytes by the weights and adding pairs
// twice gives the weighted sum. Pixels 12..15 are taken from bytes 4..15 of
// a load at byte 32, so no load reaches past the group's 48 bytes.
template <class Value>
TESSILO_AVX2 inline __m256i GroupValues(const std::uint8_t* pixels) {
    const __m256i spread =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                         0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i spreadFromFour =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                         4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i weights =
        _mm256_set1_epi32(Value::kWeights[0] | Value::kWeights[1] << 8 | Value::kWeights[2] << 16);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i first = Pair(pixels, pixels + 24);        // pixels 0-3 | 8-11
    const __m256i second = Pair(pixels + 12, pixels + 32);  // pixels 4-7 | 12-15
    const __m256i firstSums =
        _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(first, spread), weights), ones);
    const __m256i secondSums = _mm256_madd_epi16(
        _mm256_maddubs_epi16(_mm256_shuffle_epi8(second, spreadFromFour), weights), ones);
    // Packing interleaves the halves: 0-3, 4-7 | 8-11, 12-15.
    return _mm256_packus_epi32(firstSums, secondSums);
}

// Writes 16 levels held as 16-bit lanes in pixel order.
TESSILO_AVX2 inline void StoreTripledWords(std::uint8_t* to, __m256i levels) {
    const __m256i bytes = _mm256_packus_epi16(levels, levels);  // 0-7 0-7 | 8-15 8-15
    StoreTripled(to,
                 _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(2, 0, 2, 0))));
}

template <class Value, class Levels>
TESSILO_AVX2 inline std::size_t LevelGroups(const std::uint8_t* source, std::uint8_t* grey,
                                            std::size_t pixels, Levels levels) {
    const std::size_t whole = pixels - pixels % kLaneGroup;
    for (std::size_t start = 0; start < whole; start += kLaneGroup) {
        StoreTripledWords(grey + 3 * start, levels(GroupValues<Value>(source + 3 * start)));
    }
    return whole;
}

TESSILO_AVX2 inline __m256i Lanes(std::uint32_t value) {
    return _mm256_set1_epi16(static_cast<std::int16_t>(value));
}

// value / divisor, as the high half of a product and a shift.
template <class Value>
struct DividedLevels {
    TESSILO_AVX2 __m256i operator()(__m256i values) const {
        const __m256i multiplier =
            _mm256_set1_epi16(static_cast<std::int16_t>(Value::kDivideMultiplier));
        return _mm256_srli_epi16(_mm256_mulhi_epu16(values, multiplier), Value::kDivideShift);
    }
};

// As Stretch::Level: the guess from the split reciprocal, one more when the
// remainder (below 2 * range <= 5100, so signed compares hold) is at least
// the range.
struct StretchedLevels {
    Stretch stretch;
    TESSILO_AVX2 __m256i operator()(__m256i values) const {
        const __m256i x = _mm256_sub_epi16(values, Lanes(stretch.smallest));
        const __m256i guess = _mm256_add_epi16(_mm256_mullo_epi16(x, Lanes(stretch.high)),
                                               _mm256_mulhi_epu16(x, Lanes(stretch.low)));
        const __m256i remainder = _mm256_sub_epi16(_mm256_mullo_epi16(x, Lanes(255)),
                                                   _mm256_mullo_epi16(guess, Lanes(stretch.range)));
        return _mm256_sub_epi16(guess, _mm256_cmpgt_epi16(remainder, Lanes(stretch.range - 1u)));
    }
};

}  // namespace

template <class Value>
TESSILO_AVX2 std::size_t FixedLevelsAvx2(const std::uint8_t* source, std::uint8_t* grey,
                                         std::size_t pixels) {
    return LevelGroups<Value>(source, grey, pixels, DividedLevels<Value>{});
}

template <class Value>
TESSILO_AVX2 std::size_t ValueSpanAvx2(const std::uint8_t* source, std::size_t pixels,
                                       std::int32_t& smallest, std::int32_t& largest) {
    const std::size_t whole = pixels - pixels % kLaneGroup;
    if (whole == 0) return 0;
    __m256i low = _mm256_set1_epi16(-1);
    __m256i high = _mm256_setzero_si256();
    for (std::size_t start = 0; start < whole; start += kLaneGroup) {
        const __m256i values = GroupValues<Value>(source + 3 * start);
        low = _mm256_min_epu16(low, values);
        high = _mm256_max_epu16(high, values);
    }
    // minpos finds the smallest of eight 16-bit lanes; the largest is the
    // smallest of the complements.
    const __m128i lows =
        _mm_min_epu16(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
    const __m128i highs = _mm_xor_si128(
        _mm_max_epu16(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1)),
        _mm_set1_epi16(-1));
    smallest = std::min<std::int32_t>(smallest, _mm_extract_epi16(_mm_minpos_epu16(lows), 0));
    largest =
        std::max<std::int32_t>(largest, 0xFFFF - _mm_extract_epi16(_mm_minpos_epu16(highs), 0));
    return whole;
}

template <class Value>
TESSILO_AVX2 std::size_t StretchedLevelsAvx2(const std::uint8_t* source, std::uint8_t* grey,
                                             std::size_t pixels, Stretch stretch) {
    return LevelGroups<Value>(source, grey, pixels, StretchedLevels{stretch});
}

template std::size_t FixedLevelsAvx2<ColourSum>(const std::uint8_t*, std::uint8_t*, std::size_t);
template std::size_t FixedLevelsAvx2<WeightedSum>(const std::uint8_t*, std::uint8_t*, std::size_t);
template std::size_t ValueSpanAvx2<ColourSum>(const std::uint8_t*, std::size_t, std::int32_t&,
                                              std::int32_t&);
template std::size_t ValueSpanAvx2<WeightedSum>(const std::uint8_t*, std::size_t, std::int32_t&,
                                                std::int32_t&);
template std::size_t StretchedLevelsAvx2<ColourSum>(const std::uint8_t*, std::uint8_t*, std::size_t,
                                                    Stretch);
template std::size_t StretchedLevelsAvx2<WeightedSum>(const std::uint8_t*, std::uint8_t*,
                                                      std::size_t, Stretch);

#endif
