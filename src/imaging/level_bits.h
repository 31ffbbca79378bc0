// Internal to the imaging library: a row of levels as two bit sets, black
// (level 0) and white (level 255), so that templates over a pixel's
// neighbours are judged 64 pixels to a word. A level that is neither sets
// neither bit. Column c is bit c % 64 of word c / 64 + 1; word 0 and the word
// after the last are kept 0, so that every column's left and right
// neighbours are one shift and one word away.
#pragma once

#include <cstddef>
#include <cstdint>

// Words of a bit set for `count` columns, the two padding words included.
constexpr std::size_t BitWords(std::size_t count) { return (count + 63) / 64 + 2; }

// Fills BitWords(count) words of each set from the levels (byte 2) of the
// `count` packed pixels at `pixels`.
void ReadLevelBits(const std::uint8_t* pixels, std::size_t count, std::uint64_t* black,
                   std::uint64_t* white);

// Fills words 1 .. words - 2 of each set with 64 columns each of the `count`
// packed pixels at `pixels`, word x with those from column (x - 1) * step - 1
// on, so that words overlap where `step` is under 64: bit i of word x is
// column (x - 1) * step - 1 + i. Columns outside the row set neither bit;
// words 0 and words - 1 are kept 0.
void ReadLevelBitsEvery(std::size_t step, const std::uint8_t* pixels, std::size_t count,
                        std::size_t words, std::uint64_t* black, std::uint64_t* white);

// ReadLevelBitsEvery from a row of a plane of black and white alone given as
// its black bits, laid out as level_bits.h lays out a set (kept_bits.h): a
// column in the row is white where it is not black.
void ReadBlackBitsEvery(std::size_t step, const std::uint64_t* row, std::size_t count,
                        std::size_t words, std::uint64_t* black, std::uint64_t* white);

// Whether every one of the `count` columns of a row read by ReadLevelBits is
// black or white.
bool EveryColumnSet(const std::uint64_t* black, const std::uint64_t* white, std::size_t count);

// Bit sets of the columns left and right of each column of the word at
// `word`, which is never a padding word: the words before and after it are
// part of the same set.
inline std::uint64_t LeftOf(const std::uint64_t* word) { return word[0] << 1 | word[-1] >> 63; }
inline std::uint64_t RightOf(const std::uint64_t* word) { return word[0] >> 1 | word[1] << 63; }
