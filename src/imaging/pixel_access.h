// Internal to the image operations: addressing a pixel and the refusal rule
// they share. A pixel is the three bytes at offsets 0, 1, 2 from its start;
// offsets are formed in pointer-sized arithmetic so that no product of row and
// stride can wrap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"

namespace imaging_detail {

inline constexpr std::int32_t kLevelOffset = 2;  // the byte every level test reads

inline std::ptrdiff_t PixelOffset(std::int32_t row, std::int32_t column,
                                  std::int32_t bytesPerPixel, std::int32_t rowStride) {
    return static_cast<std::ptrdiff_t>(row) * rowStride +
           static_cast<std::ptrdiff_t>(column) * bytesPerPixel;
}

inline void PaintPixel(std::uint8_t* pixel, std::uint8_t value) {
    pixel[0] = value;
    pixel[1] = value;
    pixel[2] = value;
}

// Zero is the documented refusal; a negative value is refused as well, since
// it would address bytes before the plane.
inline bool GeometryAccepted(std::int32_t width, std::int32_t height,
                             std::int32_t bytesPerPixel, std::int32_t rowStride) {
    return width > 0 && height > 0 && bytesPerPixel > 0 && rowStride > 0;
}

inline bool GeometryAccepted(const ImageGeometry& geometry) {
    return GeometryAccepted(geometry.width, geometry.height, geometry.bytesPerPixel,
                            geometry.rowStride);
}

}  // namespace imaging_detail
