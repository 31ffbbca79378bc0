// Internal to the imaging library: moving sixteen packed three-byte pixels
// (48 bytes) in and out of vector registers, for the AVX2 forms. Only for
// functions marked TESSILO_AVX2, which run once UseAvx2Forms() holds.
#pragma once

#include "imaging/vector_path.h"

#if TESSILO_HAS_AVX2_FORMS

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kLaneGroup = 16;  // pixels a step

TESSILO_AVX2 inline __m128i Load16(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

TESSILO_AVX2 inline void Store16(std::uint8_t* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

// The levels (byte 2) of the 16 pixels at `pixels`, in pixel order.
TESSILO_AVX2 inline __m128i LoadLevels(const std::uint8_t* pixels) {
    const __m128i first =
        _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i second =
        _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i third = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(Load16(pixels), first),
                                     _mm_shuffle_epi8(Load16(pixels + 16), second)),
                        _mm_shuffle_epi8(Load16(pixels + 32), third));
}

// 16 levels as the 48 bytes of 16 pixels, each level three times: bytes
// 0..31 in `front`, 32..47 in `back`.
struct TripledLevels {
    __m256i front;
    __m128i back;
};

TESSILO_AVX2 inline TripledLevels Triple(__m128i levels) {
    const __m256i both = _mm256_broadcastsi128_si256(levels);
    const __m256i front = _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5,  //
                                           5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i back =
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    return {_mm256_shuffle_epi8(both, front), _mm_shuffle_epi8(levels, back)};
}

// Writes 16 levels as 16 pixels, each level into all three bytes of its pixel.
TESSILO_AVX2 inline void StoreTripled(std::uint8_t* pixels, __m128i levels) {
    const TripledLevels tripled = Triple(levels);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), tripled.front);
    Store16(pixels + 32, tripled.back);
}

#endif
