// A plane as the 32-bit pixels a window shows: 0xffRRGGBB (the layout of
// QImage::Format_RGB32), red from byte 2 of a pixel, green from byte 1, blue
// from byte 0; geometry.width * geometry.height pixels, rows top to bottom
// with no filler. Any geometry a plane can have is painted, three-byte pixels
// in back-to-back rows fastest; planeSize is not read.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"

void PaintPlane(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out);

// PaintPlane, and the same pass copies each pixel's three bytes of `plane`
// into `copy`, which has the same geometry: the bytes CopyPlane would write.
void PaintPlaneCopying(const std::uint8_t* plane, const ImageGeometry& geometry, std::uint32_t* out,
                       std::uint8_t* copy);

// What PaintPlane paints of a plane of `geometry` whose every pixel is white,
// without one to read: a pane that has no result yet to show.
void PaintWhite(const ImageGeometry& geometry, std::uint32_t* out);
