// Thinning: removes black boundary pixels whose 3 x 3 neighbourhood matches
// one of eight templates. Neighbours are numbered clockwise from the upper
// left (0 upper left, 1 above, 2 upper right, 3 right, 4 lower right,
// 5 below, 6 lower left, 7 left); template d wants d, d+1, d+2 black and
// d+4, d+5, d+6 white (mod 8). A sweep is four passes with start numbers
// 2, 6, 0, 4; a pass with start k tries templates k, k+1, k+2, and judges
// every pixel on a snapshot taken at the start of the pass.
//
// Thin and ThinToStable take (first, second) under a geometry, g_geometry for
// the window's forms without one (which run exactly the `planes` forms with
// it). They whiten the border of the first plane, copy it into the second,
// then sweep with the first as the snapshot buffer and the second as the
// result:
//   - after Thin the first plane holds the snapshot of the fourth pass (the
//     image after three passes) and the second the result;
//   - after ThinToStable both hold the result;
//   - ThinIntoBoth is Thin for a caller that keeps only the result: after
//     it both hold the result of the one sweep.
// Given `painted`, ThinToStable and ThinIntoBoth also paint the result
// there, the pixels PaintPlane(second, geometry, painted) gives
// (plane_paint.h): on packed planes beyond the last-level cache each row as
// soon as it is done, elsewhere after the thinning. Given `bits`, blocks for
// the black bits of a plane (kept_bits.h), filled ones holding the first
// plane's, both whiten the border of filled bits with the plane's, and
// ThinToStable reads the image from them; both leave the result's bits in
// them where they can (three-byte pixels in rows back to back, and every
// pixel black or white), else mark them not filled. Result -1 when
// done; 0, nothing changed or painted, when a plane is null or width,
// height, bytesPerPixel or rowStride is zero (or negative). The `planes`
// forms touch no process-wide state, so they may run on several threads at
// once over distinct planes.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"

struct KeptBits;

namespace planes {
std::int32_t Thin(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second);
std::int32_t ThinToStable(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second);
std::int32_t ThinIntoBoth(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second);
std::int32_t ThinToStable(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second,
                          std::uint32_t* painted, KeptBits* bits = nullptr);
std::int32_t ThinIntoBoth(const ImageGeometry& geometry, std::uint8_t* first, std::uint8_t* second,
                          std::uint32_t* painted, KeptBits* bits = nullptr);
}  // namespace planes

std::int32_t Thin(std::uint8_t* first, std::uint8_t* second);
std::int32_t ThinToStable(std::uint8_t* first, std::uint8_t* second);
std::int32_t ThinIntoBoth(std::uint8_t* first, std::uint8_t* second);

// One sweep of four passes; returns how many pixels turned white in `result`.
// Checks nothing: its callers have.
std::int32_t ThinSweep(std::uint8_t* test, std::uint8_t* result, std::int32_t width,
                       std::int32_t height, std::int32_t bytesPerPixel, std::int32_t rowStride);

// A sweep is this many passes.
inline constexpr std::int32_t kThinPasses = 4;

// Tests the black pixel at (row, column) of `test`, which is not on the
// outermost rows or columns, against templates k, k+1, k+2; returns 1 when
// it turned the pixel white in `result`, else 0.
std::int32_t TryRemovePixel(const std::uint8_t* test, std::uint8_t* result,
                            std::int32_t bytesPerPixel, std::int32_t rowStride, std::int32_t row,
                            std::int32_t column, std::int32_t k);
