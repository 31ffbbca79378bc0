// How a plane becomes a tile of the comparison sheet: reduced block by block
// when the picture is large, or a region of it enlarged by a whole number.
// Plane bytes are blue, green, red; the pixel at (row, column) starts at
// row * rowStride + column * bytesPerPixel of `geometry`.
#pragma once

#include <cstdint>

#include "cli/canvas.h"
#include "cli/cli_options.h"
#include "imaging/geometry.h"

// How the pixels of a block become one pixel of a reduced tile.
enum class BlockRule {
    // Byte by byte the mean, rounded to the nearest whole number, halves
    // up: (sum + count / 2) / count. For pictures in colour or grey.
    Mean,
    // Byte by byte the smallest: on a two-level plane black when any pixel
    // of the block is black, so a line one pixel wide survives.
    Darkest,
};

// value / divisor rounded up, for positive divisors: the side of a tile that
// shows a side of the picture reduced by `divisor`.
std::int32_t CeilDiv(std::int32_t value, std::int32_t divisor);

// Draws `plane` with its upper left corner at (left, top) of `canvas`, each
// scale x scale block of it (fewer pixels at the right and bottom edges)
// one pixel, by `rule`. A scale of 1 draws the plane's own bytes.
void DrawReduced(CCanvas& canvas, std::int32_t left, std::int32_t top, const std::uint8_t* plane,
                 const ImageGeometry& geometry, std::int32_t scale, BlockRule rule);

// Draws `region` of `plane`, which lies inside the picture, with its upper
// left corner at (left, top), each pixel a zoom x zoom square.
void DrawEnlarged(CCanvas& canvas, std::int32_t left, std::int32_t top, const std::uint8_t* plane,
                  const ImageGeometry& geometry, const PictureRegion& region, std::int32_t zoom);
