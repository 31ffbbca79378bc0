// Internal to the imaging library: moving packed three-byte pixels in and out
// of vector registers for the AVX2 forms, 32 pixels (96 bytes) or 16 (48
// bytes) a step. Only for functions marked TESSILO_AVX2, which run once
// UseAvx2Forms() holds.
#pragma once

#include "imaging/vector_path.h"

#if TESSILO_HAS_AVX2_FORMS

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kLevelGroup = 32;  // pixels a step of the level rows
inline constexpr std::size_t kLaneGroup = 16;   // pixels a step of the grey conversions

TESSILO_AVX2 inline __m128i Load16(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

TESSILO_AVX2 inline __m256i Load32(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

TESSILO_AVX2 inline void Store16(std::uint8_t* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

TESSILO_AVX2 inline void Store32(std::uint8_t* at, __m256i bytes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
}

// The levels (byte 2) of the 32 pixels at `pixels`, in pixel order. The three
// loads are regrouped so that each 128-bit half holds the 48 bytes of 16
// pixels (bytes 0..47 in the low halves, 48..95 in the high ones), and the
// same shuffles pick the levels out of both.
TESSILO_AVX2 inline __m256i LoadLevels(const std::uint8_t* pixels) {
    const __m256i a = Load32(pixels);
    const __m256i b = Load32(pixels + 32);
    const __m256i c = Load32(pixels + 64);
    const __m256i first = _mm256_blend_epi32(a, b, 0xF0);          // bytes 0-15 | 48-63
    const __m256i second = _mm256_permute2x128_si256(a, c, 0x21);  // 16-31 | 64-79
    const __m256i third = _mm256_blend_epi32(b, c, 0xF0);          // 32-47 | 80-95
    const __m256i fromFirst =
        _mm256_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                         2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i fromSecond =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1,  //
                         -1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m256i fromThird =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15,  //
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    return _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(first, fromFirst),
                                           _mm256_shuffle_epi8(second, fromSecond)),
                           _mm256_shuffle_epi8(third, fromThird));
}

// Which of a 16-level half each output byte takes, for bytes 0..15, 16..31
// and 32..47 of the 48 that hold those 16 pixels.
TESSILO_AVX2 inline __m256i TripleFrontAndMiddle() {
    return _mm256_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5,  //
                            5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
}
TESSILO_AVX2 inline __m128i TripleBack() {
    return _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
}

// 32 levels as the 96 bytes of 32 pixels, each level three times.
struct TripledLevels {
    __m256i bytes[3];
};

TESSILO_AVX2 inline TripledLevels Triple(__m256i levels) {
    const __m256i frontAndMiddle = TripleFrontAndMiddle();
    const __m256i back = _mm256_castsi128_si256(TripleBack());
    // Bytes 32..63 take the back of the low half, then the front of the high one.
    const __m256i backThenFront =
        _mm256_inserti128_si256(back, _mm256_castsi256_si128(frontAndMiddle), 1);
    const __m256i middleThenBack = _mm256_permute2x128_si256(frontAndMiddle, back, 0x21);
    return {{_mm256_shuffle_epi8(_mm256_permute2x128_si256(levels, levels, 0x00), frontAndMiddle),
             _mm256_shuffle_epi8(levels, backThenFront),
             _mm256_shuffle_epi8(_mm256_permute2x128_si256(levels, levels, 0x11), middleThenBack)}};
}

// Writes 32 levels as 32 pixels, each level into all three bytes of its pixel.
TESSILO_AVX2 inline void StoreTripled(std::uint8_t* pixels, __m256i levels) {
    const TripledLevels tripled = Triple(levels);
    for (int i = 0; i < 3; ++i) Store32(pixels + 32 * i, tripled.bytes[i]);
}

// The same for 16 levels (48 bytes).
TESSILO_AVX2 inline void StoreTripled(std::uint8_t* pixels, __m128i levels) {
    const __m256i both = _mm256_broadcastsi128_si256(levels);
    Store32(pixels, _mm256_shuffle_epi8(both, TripleFrontAndMiddle()));
    Store16(pixels + 32, _mm_shuffle_epi8(levels, TripleBack()));
}

// The painted pixels (plane_paint.h) of the eight three-byte pixels at
// `pixels`: two 16-byte loads, at byte 0 for pixels 0-3 and at byte 8 for
// pixels 4-7, so that no load reaches past their 24 bytes; each pixel spread
// to its 32-bit lane and made opaque.
TESSILO_AVX2 inline __m256i PaintedPixels8(const std::uint8_t* pixels) {
    const __m256i spread =
        _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                         4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(0xff000000u));
    const __m256i bytes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(pixels)), Load16(pixels + 8), 1);
    return _mm256_or_si256(_mm256_shuffle_epi8(bytes, spread), opaque);
}

#endif
