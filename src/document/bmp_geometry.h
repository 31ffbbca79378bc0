// The sizes the loader derives from a BMP information header, computed
// exactly. The planes, their rows and every size handed to the image
// operations are 32-bit signed, so a header is accepted only when each of
// them fits: the width is not negative, the height's magnitude fits, the file
// row (width * 3 rounded up to a multiple of 4) and the plane
// (height * width * 3) are at most 2^31 - 1. A width or height of 0 is an
// empty image and is accepted.
//
// File offsets are 64-bit: bfOffBits is unsigned and a row's offset may lie
// far beyond any real file; such rows read as 0.
#pragma once

#include <cstdint>
#include <optional>

struct BmpGeometry {
    std::int32_t width = 0;
    std::int32_t height = 0;        // the magnitude of biHeight
    std::int32_t fileRowBytes = 0;  // width * 3 rounded up to a multiple of 4
    std::int32_t rowStride = 0;     // width * 3: the planes have no filler
    std::int32_t planeSize = 0;     // height * rowStride
};

// The exact product of two non-negative sizes; nothing when either is negative
// or the product exceeds 2^31 - 1. Every size the loader forms goes through it.
std::optional<std::int32_t> CheckedSize(std::int64_t a, std::int64_t b);

// Nothing when the geometry does not fit the 32-bit planes.
std::optional<BmpGeometry> ComputeBmpGeometry(std::int32_t biWidth, std::int32_t biHeight);

// Where file row `fileRow` begins: offBits + fileRow * fileRowBytes, exact.
std::uint64_t FileRowOffset(std::uint32_t offBits, std::int32_t fileRow, std::int32_t fileRowBytes);
