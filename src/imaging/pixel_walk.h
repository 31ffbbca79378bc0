// Internal to the imaging library: the pixel visit order shared by the
// operations that treat every pixel alike, and their common refusal rule.
// Offsets are pixel starts (row * rowStride + column * bytesPerPixel); with a
// geometry that describes the plane, every offset passed lies inside it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"

// The operations refuse, changing nothing, when any of these is zero. A
// negative value is refused too: the borders, the last row and column and the
// block copies would address bytes before the plane.
inline bool GeometryUsable(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                           std::int32_t rowStride) {
    return width > 0 && height > 0 && bytesPerPixel > 0 && rowStride > 0;
}

inline bool GeometryUsable(const ImageGeometry& geometry) {
    return GeometryUsable(geometry.width, geometry.height, geometry.bytesPerPixel,
                          geometry.rowStride);
}

// Rows firstRow..endRow-1 from the top, pixels from the left; visit(offset)
// once per pixel.
template <class Visit>
void ForEachPixelOfRows(const ImageGeometry& geometry, std::int32_t firstRow, std::int32_t endRow,
                        Visit visit) {
    for (std::int32_t row = firstRow; row < endRow; ++row) {
        std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * geometry.rowStride;
        for (std::int32_t column = 0; column < geometry.width;
             ++column, offset += geometry.bytesPerPixel) {
            visit(offset);
        }
    }
}

// Rows from the top, pixels from the left; visit(offset) once per pixel.
template <class Visit>
void ForEachPixel(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                  std::int32_t rowStride, Visit visit) {
    ForEachPixelOfRows(ImageGeometry{width, height, bytesPerPixel, rowStride, 0}, 0, height, visit);
}

template <class Visit>
void ForEachPixel(const ImageGeometry& geometry, Visit visit) {
    ForEachPixelOfRows(geometry, 0, geometry.height, visit);
}

// Grey and two-level planes carry one level in all three bytes of a pixel.
inline void SetLevel(std::uint8_t* pixel, std::uint8_t level) {
    pixel[0] = level;
    pixel[1] = level;
    pixel[2] = level;
}
