// Internal to the imaging library: addressing a pixel by row and column, and
// the refusal rule of the operations that reach pixels that way. Offsets are
// formed in pointer-sized arithmetic so no product of row and stride wraps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/pixel_walk.h"

inline constexpr std::int32_t kLevelOffset = 2;  // the byte every level test reads

inline std::ptrdiff_t PixelOffset(std::int32_t row, std::int32_t column, std::int32_t bytesPerPixel,
                                  std::int32_t rowStride) {
    return static_cast<std::ptrdiff_t>(row) * rowStride +
           static_cast<std::ptrdiff_t>(column) * bytesPerPixel;
}
