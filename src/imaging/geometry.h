// The shape of the current image and the process-wide state the image
// operations read directly.
//
// A plane is one buffer of planeSize bytes: height rows of width pixels,
// three bytes a pixel (blue, green, red), rows top to bottom with no filler.
// The pixel at (row, column) starts at row * rowStride + column * bytesPerPixel.
// The operations take any other such layout too (four-byte pixels, rows
// followed by filler) and give the same pixels; they write only the three
// bytes of each pixel, and the others keep what they hold.
// Grey and two-level planes hold the same value in all three bytes; the
// operations read the byte at offset 2.
#pragma once

#include <cstddef>
#include <cstdint>

struct ImageGeometry {
    std::int32_t width = 0;          // pixels
    std::int32_t height = 0;         // pixels, always the magnitude
    std::int32_t bytesPerPixel = 0;  // 3 once an image is loaded
    std::int32_t rowStride = 0;      // width * bytesPerPixel
    std::int32_t planeSize = 0;      // height * rowStride
};

// The bytes from a plane's first row to the end of its last row's stride.
inline std::size_t PlaneSpanBytes(const ImageGeometry& geometry) {
    return static_cast<std::size_t>(geometry.rowStride) * static_cast<std::size_t>(geometry.height);
}

// Set by the loader; read by every operation that does not take its geometry
// as arguments, by the surfaces and by the histogram dialog.
extern ImageGeometry g_geometry;

// The grey plane, owned by the document; written by the grey conversions and
// read by the binarizations and the histogram.
extern std::uint8_t* g_pGrey;

// 0 until the first successful load, -1 (all bits set) from then on.
extern std::int32_t g_imageLoaded;

// Two-level pixel values: black is the figure, white the background.
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kWhite = 255;
