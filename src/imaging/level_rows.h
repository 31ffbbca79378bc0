// The levels (byte 2) of a run of packed pixels copied out into one byte
// each, so that the neighbourhood operations can judge whole rows at a time
// with plain, vectorizable loops, and such a row of levels written back into
// all three bytes of each pixel. The Python module hands its grey and binary
// planes over the same way, one level a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// Columns such an operation takes at a time, so that each of its rows of
// levels stays small whatever the width of the image.
inline constexpr std::int32_t kStripWidth = 4096;

// levels[i] = pixels[3 * i + 2] for i in 0..count-1.
void ReadLevels(const std::uint8_t* pixels, std::uint8_t* levels, std::size_t count);

// pixels[3 * i] = pixels[3 * i + 1] = pixels[3 * i + 2] = levels[i] for i in
// 0..count-1.
void WriteLevels(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count);

// pixels[3 * i + k] = source[3 * i + k] | levels[i] for k in 0..2 and i in
// 0..count-1: a level of 255 whitens a pixel, a level of 0 copies it.
void WhitenByLevels(const std::uint8_t* levels, const std::uint8_t* source, std::uint8_t* pixels,
                    std::size_t count);
