// Shrink, expand and noise removal: each reads `source` and writes every
// pixel of `destination`, under `geometry` (g_geometry for the window's forms
// without one, which run exactly the `planes` forms with it), from
// n = CountBlackNeighbours of the pixel in the source (the pixel itself never
// counts):
//   Shrink       black when n = 8, else white
//   Expand       black when n >= 1, else white
//   RemoveNoise  white when n = 0, else a copy of the source pixel
// The source is never changed. Result -1 when written; 0, nothing written,
// when a plane is null or width, height, bytesPerPixel or rowStride is zero
// (or negative). The `planes` forms touch no process-wide state.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/kept_bits.h"

enum class NeighbourOperation { Shrink, Expand, RemoveNoise };

namespace planes {
std::int32_t Shrink(const ImageGeometry& geometry, const std::uint8_t* source,
                    std::uint8_t* destination);
std::int32_t Expand(const ImageGeometry& geometry, const std::uint8_t* source,
                    std::uint8_t* destination);
std::int32_t RemoveNoise(const ImageGeometry& geometry, const std::uint8_t* source,
                         std::uint8_t* destination);

// A shape command's pass: `operation` from `source` into `destination`, the
// result also written over `source`, so that the next command continues from
// it, and painted into `painted` (PaintPlane's pixels, see plane_paint.h).
// The same bytes as the operation, CopyPlane from `destination` to `source`
// and PaintPlane in turn, in one pass where the rows lie back to back. With
// `painted` null, the operation alone. Result as the operation's; nothing is
// written or painted when it refuses.
// Given `bits` filled with the source's black pixels (kept_bits.h), with a
// spare block, the pass judges the bits instead of reading the source and
// leaves the result's bits in `bits->words`, the two blocks having changed
// places. Given them not filled, shrink and expansion, whose results are
// black and white whatever the source holds, keep their result's bits the
// same way where the rows lie back to back; noise removal, which copies the
// source's pixels, keeps none, nor does a pass that cannot write the source
// and the paint with the result.
std::int32_t ShapeShowing(NeighbourOperation operation, const ImageGeometry& geometry,
                          std::uint8_t* source, std::uint8_t* destination, std::uint32_t* painted,
                          KeptBits* bits = nullptr);
}  // namespace planes

std::int32_t Shrink(const std::uint8_t* source, std::uint8_t* destination);
std::int32_t Expand(const std::uint8_t* source, std::uint8_t* destination);
std::int32_t RemoveNoise(const std::uint8_t* source, std::uint8_t* destination);
