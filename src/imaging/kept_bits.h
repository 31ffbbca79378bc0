// The binary plane's black pixels kept as bits beside it, 64 pixels to a
// word: a twenty-fourth of the plane's bytes, so that a shape command after
// a binarization or another shape command judges its neighbourhoods from the
// bits instead of reading the plane, and only writes its results. Row r of
// the bits is KeptBitRowWords(width) words from r * KeptBitRowWords(width),
// laid out as the sets of level_bits.h: column c is bit c % 64 of word
// c / 64 + 1, the first and last words of a row are 0 and no bit past the
// row is set. They are kept for three-byte pixels only, whose planes hold
// black (0, 0, 0) and white (255, 255, 255) alone wherever bits are kept.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/geometry.h"

struct KeptBits {
    std::uint64_t* words = nullptr;  // KeptBitWords(geometry); null where none are kept
    std::uint64_t* spare = nullptr;  // as many, where a shape command writes its result
    bool filled = false;             // whether `words` holds the binary plane's black pixels
};

// Words of one row of the bits, its two padding words included.
constexpr std::size_t KeptBitRowWords(std::int32_t width) {
    return (static_cast<std::size_t>(width) + 63) / 64 + 2;
}

// Words of the bits of a whole plane under `geometry`; 0, none kept, for an
// empty plane and for one narrower than a word, whose two padding words a
// row would outweigh its pixels.
std::size_t KeptBitWords(const ImageGeometry& geometry);

// For the imaging passes that write or read the bits, a row at a time.

// The first word of row `row` of the bits at `words`.
inline std::uint64_t* KeptBitRow(std::uint64_t* words, std::int32_t width, std::int32_t row) {
    return words + static_cast<std::size_t>(row) * KeptBitRowWords(width);
}
inline const std::uint64_t* KeptBitRow(const std::uint64_t* words, std::int32_t width,
                                       std::int32_t row) {
    return words + static_cast<std::size_t>(row) * KeptBitRowWords(width);
}

// Every word of a row of bits from the `count` levels of a row, black where
// the level is 0: the levels that a pass has decided, each 0 or 255.
void PackBlackRow(const std::uint8_t* levels, std::size_t count, std::uint64_t* row);

// Words (count + 63) / 64 from `words` on from the `count` levels at
// `levels`, black where the level is 0, each 0 or 255: 64 levels a word, the
// last word's bits past them 0.
void PackBlackWords(const std::uint8_t* levels, std::size_t count, std::uint64_t* words);

// The black bits of columns `column` .. `column` + 31 of a row, `column` a
// multiple of 32; bits past the row's end are cleared by FinishBlackRow.
// Inline, as the batch binarization sets them every 32 pixels.
inline void SetBlackBits(std::uint64_t* row, std::size_t column, std::uint32_t black) {
    static_assert(std::endian::native == std::endian::little,
                  "the low half of a word holds its first 32 columns");
    std::memcpy(reinterpret_cast<std::uint8_t*>(row + 1) + column / 8, &black, sizeof black);
}

// The padding words of a row of `count` columns, and every bit past its end,
// cleared, once SetBlackBits has set all its columns.
void FinishBlackRow(std::uint64_t* row, std::size_t count);

// The border of the bits of a `width` x `height` plane turned white, as
// WhitenBorder (plane_utils.h) turns the plane's: rows 0 and height - 1 and
// columns 0 and width - 1 of every row cleared.
void WhitenBorderBits(std::uint64_t* words, std::int32_t width, std::int32_t height);

// levels[i] = 0 where column i of the row is black and 255 where it is not,
// for i in 0..count-1.
void SpreadWhiteLevels(const std::uint64_t* row, std::size_t count, std::uint8_t* levels);
