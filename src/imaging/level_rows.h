// Internal to the imaging library: the levels (byte 2) of a run of packed
// pixels copied out into one byte each, so that the neighbourhood operations
// can judge whole rows at a time with plain, vectorizable loops, and such a
// row of levels written back into all three bytes of each pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// Columns such an operation takes at a time, so that its row buffers fit on
// the stack whatever the width of the image.
inline constexpr std::int32_t kStripWidth = 4096;

// levels[i] = pixels[3 * i + 2] for i in 0..count-1.
void ReadLevels(const std::uint8_t* pixels, std::uint8_t* levels, std::size_t count);

// pixels[3 * i] = pixels[3 * i + 1] = pixels[3 * i + 2] = levels[i] for i in
// 0..count-1.
void WriteLevels(const std::uint8_t* levels, std::uint8_t* pixels, std::size_t count);
