// Grey conversion: each function reads the colour plane `source` and writes a
// grey level L (0..255) into all three bytes of every pixel of the grey plane
// `grey`, under `geometry`. Integer arithmetic only; every division rounds
// down. The forms in `planes` take the geometry and the grey plane as
// arguments; those without are the window's, over g_geometry and g_pGrey,
// and run exactly the `planes` forms with those.
//
//   GreyMono   L = S / 3                          S = blue + green + red
//   GreyMono2  L = (S - Smin) * 255 / range       range = Smax - Smin, or 1
//   GreyHls    L = W / 10                         W = 3 blue + 6 green + 1 red
//   GreyHls2   L = (W - Wmin) * 255 / range       range = Wmax - Wmin, or 1
//
// (Blue weighs 3 and red 1 in W, on purpose.)
// Given `painted`, the planes forms also paint the grey plane there, the
// pixels PaintPlane(grey, geometry, painted) gives (plane_paint.h), in the
// pass that writes it. GreyMono2KeepingSpan and GreyHls2KeepingSpan take
// the span from `span` where it holds one (a range above 0), instead of
// measuring it in a first pass, and otherwise leave the span they measure
// there: a caller that converts the same colour plane again keeps it
// (StretchSpan, below).
// Result -1 when every pixel of the grey plane is written; 0, with nothing
// written or painted, when `source`, the grey plane or any of width, height,
// bytesPerPixel, rowStride is zero (or negative). Nothing is allocated, and
// the `planes` forms touch no process-wide state, so they may run on several
// threads at once over distinct planes.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"

struct StretchSpan;

namespace planes {
std::int32_t GreyMono(const ImageGeometry& geometry, const std::uint8_t* source, std::uint8_t* grey,
                      std::uint32_t* painted = nullptr);
std::int32_t GreyMono2(const ImageGeometry& geometry, const std::uint8_t* source,
                       std::uint8_t* grey, std::uint32_t* painted = nullptr);
std::int32_t GreyHls(const ImageGeometry& geometry, const std::uint8_t* source, std::uint8_t* grey,
                     std::uint32_t* painted = nullptr);
std::int32_t GreyHls2(const ImageGeometry& geometry, const std::uint8_t* source, std::uint8_t* grey,
                      std::uint32_t* painted = nullptr);
std::int32_t GreyMono2KeepingSpan(const ImageGeometry& geometry, const std::uint8_t* source,
                                  std::uint8_t* grey, std::uint32_t* painted, StretchSpan* span);
std::int32_t GreyHls2KeepingSpan(const ImageGeometry& geometry, const std::uint8_t* source,
                                 std::uint8_t* grey, std::uint32_t* painted, StretchSpan* span);
}  // namespace planes

std::int32_t GreyMono(const std::uint8_t* source);
std::int32_t GreyMono2(const std::uint8_t* source);
std::int32_t GreyHls(const std::uint8_t* source);
std::int32_t GreyHls2(const std::uint8_t* source);

// What a stretched method spreads over 0..255: the smallest and largest S
// (GreyMono2) or W (GreyHls2) of the image and the range it divides by
// (largest - smallest, or 1 when they are equal). Reads `source` alone; all
// three are 0 where the method would refuse, as in a span not yet measured.
struct StretchSpan {
    std::int32_t smallest = 0;
    std::int32_t largest = 0;
    std::int32_t range = 0;
};

StretchSpan MeasureMono2Span(const std::uint8_t* source);
StretchSpan MeasureHls2Span(const std::uint8_t* source);
