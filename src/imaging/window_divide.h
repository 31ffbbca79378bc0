// Internal to the imaging library: the division of a window's sum of levels by
// its pixel count as one multiplication and one shift, so that whole rows of
// means vectorize. Exact for every count in kMinWindowPixels..kMaxWindowPixels
// and every sum in 0..255 * count: the reciprocal exceeds 1 / count by at most
// 2^-22, and sum * count < 2^22 keeps that error below the gap to the next
// integer. From kMinWindowPixels up the reciprocal fits in 16 bits, so the
// product's high half, shifted right by the rest, is the quotient: a vector
// takes 16 sums to one multiplication instead of widening them to 32 bits.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::uint32_t kMinWindowPixels = 65;
inline constexpr std::uint32_t kMaxWindowPixels = 121;
inline constexpr std::uint32_t kWindowShift = 22;

constexpr std::uint16_t WindowReciprocal(std::uint32_t count) {
    return static_cast<std::uint16_t>((std::uint32_t{1} << kWindowShift) / count + 1);
}
static_assert((std::uint32_t{1} << kWindowShift) / kMinWindowPixels + 1 <= 0xFFFF);

constexpr std::uint8_t WindowDivide(std::uint16_t sum, std::uint16_t reciprocal) {
    const auto high = static_cast<std::uint16_t>(std::uint32_t{sum} * reciprocal >> 16);
    return static_cast<std::uint8_t>(high >> (kWindowShift - 16));
}

// The same division for every pixel count 1..kMaxWindowPixels, in 32 bits,
// for the windows that the image's sides clip (down to 6 x 6 pixels, and to
// a single pixel in an image that small): a table lookup and a
// multiplication instead of a division for each such column of a row. The
// bound above holds for every count up to 128, and the product stays below
// 2^32.
inline constexpr std::array<std::uint32_t, kMaxWindowPixels + 1> kWindowReciprocals = [] {
    std::array<std::uint32_t, kMaxWindowPixels + 1> table{};
    for (std::uint32_t count = 1; count <= kMaxWindowPixels; ++count) {
        table[count] = (std::uint32_t{1} << kWindowShift) / count + 1;
    }
    return table;
}();

constexpr std::uint8_t ClippedWindowDivide(std::uint32_t sum, std::uint32_t count) {
    return static_cast<std::uint8_t>(sum * kWindowReciprocals[count] >> kWindowShift);
}
