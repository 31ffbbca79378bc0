// Internal to the imaging library: the grey conversions' loops written with
// AVX2 intrinsics, sixteen pixels (48 bytes) a step. Each takes the first
// pixels - pixels % 16 of a run of back-to-back pixels and returns how many
// it took; the caller finishes the run with the plain loops. Call them only
// when UseAvx2Forms() holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/grey_values.h"
#include "imaging/vector_path.h"

#if TESSILO_HAS_AVX2_FORMS

// L = value / divisor into all three bytes of each pixel.
template <class Value>
TESSILO_AVX2 std::size_t FixedLevelsAvx2(const std::uint8_t* source, std::uint8_t* grey,
                                         std::size_t pixels);

// Lowers `smallest` and raises `largest` to the values of the pixels taken.
template <class Value>
TESSILO_AVX2 std::size_t ValueSpanAvx2(const std::uint8_t* source, std::size_t pixels,
                                       std::int32_t& smallest, std::int32_t& largest);

// L = (value - smallest) * 255 / range into all three bytes of each pixel.
template <class Value>
TESSILO_AVX2 std::size_t StretchedLevelsAvx2(const std::uint8_t* source, std::uint8_t* grey,
                                             std::size_t pixels, Stretch stretch);

#endif
