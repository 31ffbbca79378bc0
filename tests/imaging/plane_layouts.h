// Planes in every pixel layout a geometry can describe, made from and
// compared with packed planes (three bytes a pixel, rows back to back, as in
// TestPlane). The document's own layout is the packed one, which the fast
// forms take whole; with row filler they take a row at a time, and four-byte
// pixels take the pixel walk. Every operation must give the same pixels in
// each, and leave the bytes that are no pixel's (the fourth of a four-byte
// pixel, the filler after a row) as they were.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "imaging/geometry.h"

struct PlaneLayout {
    std::string_view name;
    std::int32_t bytesPerPixel;
    std::int32_t filler;  // bytes after each row
};

// The packed layout first.
inline constexpr PlaneLayout kPlaneLayouts[] = {
    {"packed", 3, 0},
    {"4-byte pixels", 4, 0},
    {"row filler", 3, 5},
    {"4-byte pixels and row filler", 4, 5},
};

// What the bytes that are no pixel's hold: neither black nor white, so that
// an operation that took one for a level would show.
inline constexpr std::uint8_t kNoPixelByte = 0xA5;

// A width x height image in `layout`.
ImageGeometry LayoutGeometry(std::int32_t width, std::int32_t height, const PlaneLayout& layout);

struct LaidPlane {
    ImageGeometry geometry;
    std::vector<std::uint8_t> bytes;  // geometry.planeSize

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
};

// The pixels of the packed plane `packed` laid out as `geometry` says, every
// other byte kNoPixelByte.
LaidPlane LayOut(const std::vector<std::uint8_t>& packed, const ImageGeometry& geometry);

// The three bytes of each pixel of `plane`, packed.
std::vector<std::uint8_t> Packed(const LaidPlane& plane);

// Every pixel byte against the packed plane `expected` and every other byte
// against kNoPixelByte; names the first difference (row, column, byte,
// expected, actual).
::testing::AssertionResult SameInLayout(const std::vector<std::uint8_t>& expected,
                                        const LaidPlane& actual);

// Calls run(geometry) once per layout (every one unless told), with
// g_geometry set to a width x height image in it and the layout's name on
// every failure.
template <class Run>
void InEveryLayout(std::int32_t width, std::int32_t height, Run run,
                   std::span<const PlaneLayout> layouts = kPlaneLayouts) {
    for (const PlaneLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        g_geometry = LayoutGeometry(width, height, layout);
        run(g_geometry);
    }
}
