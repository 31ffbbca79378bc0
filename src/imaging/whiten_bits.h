// Internal to the imaging library: turning white the pixels that thinning
// removes, given a word of 64 pixels at a time as the bits of level_bits.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Whitens, all three bytes, the pixels `bits` of the `count` packed pixels
// at `pixels` (bit i for pixel i, count at most 64), and the same pixels at
// `also` unless it is null. No other byte is written.
void WhitenBits(std::uint8_t* pixels, std::uint8_t* also, std::uint64_t bits, std::size_t count);

// Whitens the pixels of a row of `count` packed pixels at `pixels` that
// `bits` names (bit i of bits[x] for pixel 64 x + i; no bit past the row is
// set), then copies the row into `copy`: the bytes WhitenBits word by word
// and a memcpy would leave.
void WhitenRowAndCopy(std::uint8_t* pixels, std::uint8_t* copy, const std::uint64_t* bits,
                      std::size_t count);
