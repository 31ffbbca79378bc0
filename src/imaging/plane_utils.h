// Small helpers over planes that the shape operations are built from. Unlike
// the operations, they take their geometry as arguments. Each handles exactly
// the three bytes at offsets 0, 1, 2 of a pixel; bytesPerPixel is the step
// between pixels.
#pragma once

#include <cstdint>

// Copies every pixel of the width x height image from `source` to the same
// place in `destination`. -1 when done; 0, nothing written, when a plane is
// null or a geometry value is zero (or negative). The planes never overlap.
std::int32_t CopyPlane(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                       std::int32_t height, std::int32_t bytesPerPixel, std::int32_t rowStride);

// Writes white into every pixel of the first and last row and column.
// -1 when done; 0, nothing written, when the plane is null or a geometry
// value is zero (or negative).
std::int32_t WhitenBorder(std::uint8_t* plane, std::int32_t width, std::int32_t height,
                          std::int32_t bytesPerPixel, std::int32_t rowStride);

// How many of the eight neighbours of (row, column) are black (byte at offset
// 2 equal to 0). Positions outside the image count as white and are never
// read; the pixel itself never counts. The caller guarantees a valid plane
// and non-zero geometry.
std::int32_t CountBlackNeighbours(const std::uint8_t* plane, std::int32_t width,
                                  std::int32_t height, std::int32_t bytesPerPixel,
                                  std::int32_t rowStride, std::int32_t row, std::int32_t column);
