// Internal to the imaging library: the division of a window's sum of levels by
// its pixel count as one multiplication and one shift, so that whole rows of
// means vectorize. Exact for every count in 1..kMaxWindowPixels and every sum
// in 0..255 * count: the reciprocal exceeds 1 / count by at most 2^-22, and
// sum * count < 2^22 keeps that error below the gap to the next integer.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kMaxWindowPixels = 121;
inline constexpr std::uint32_t kWindowShift = 22;

constexpr std::uint32_t WindowReciprocal(std::uint32_t count) {
    return (std::uint32_t{1} << kWindowShift) / count + 1;
}

constexpr std::uint32_t WindowDivide(std::uint32_t sum, std::uint32_t reciprocal) {
    return sum * reciprocal >> kWindowShift;
}
