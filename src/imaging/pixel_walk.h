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

// Rows from the top, pixels from the left; visit(offset) once per pixel.
template <class Visit>
void ForEachPixel(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel,
                  std::int32_t rowStride, Visit visit) {
    for (std::int32_t row = 0; row < height; ++row) {
        std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * rowStride;
        for (std::int32_t column = 0; column < width; ++column, offset += bytesPerPixel) {
            visit(offset);
        }
    }
}

template <class Visit>
void ForEachPixel(const ImageGeometry& geometry, Visit visit) {
    ForEachPixel(geometry.width, geometry.height, geometry.bytesPerPixel, geometry.rowStride,
                 visit);
}

// Grey and two-level planes carry one level in all three bytes of a pixel.
inline void SetLevel(std::uint8_t* pixel, std::uint8_t level) {
    pixel[0] = level;
    pixel[1] = level;
    pixel[2] = level;
}
