/*
 * Builds planes in a chosen pixel layout and checks them against packed ones. LayoutGeometry works
 * out the strides, LayOut spreads packed pixels over such a plane, and Packed gathers them again.
 * SameInLayout compares the result of an operation in place, including the bytes that belong to no
 * pixel. All copying and comparing goes through two offset functions, one for the laid out plane
 * and one for the packed plane.
 */
#include "plane_layouts.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t kPixelBytes = 3;

std::size_t PixelAt(const ImageGeometry& g, std::int32_t row, std::int32_t column) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(g.rowStride) +
           static_cast<std::size_t>(column) * static_cast<std::size_t>(g.bytesPerPixel);
}

// Packed rows have no filler, so the offset depends on the width and not on g.rowStride. In an
// image 4 wide, row 1, column 2 starts at (4 + 2) * 3 = 18.
std::size_t PackedAt(const ImageGeometry& g, std::int32_t row, std::int32_t column) {
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width) +
            static_cast<std::size_t>(column)) *
           kPixelBytes;
}

}  // namespace

ImageGeometry LayoutGeometry(std::int32_t width, std::int32_t height, const PlaneLayout& layout) {
    // The filler counts as part of the row, and so of planeSize, even after the last row. Five
    // 4-byte pixels with 5 bytes of filler give a stride of 25.
    const std::int32_t rowStride = width * layout.bytesPerPixel + layout.filler;
    return ImageGeometry{width, height, layout.bytesPerPixel, rowStride, rowStride * height};
}

// The packed vector must hold width * height * 3 bytes, as its size is not checked.
LaidPlane LayOut(const std::vector<std::uint8_t>& packed, const ImageGeometry& geometry) {
    LaidPlane plane{geometry, std::vector<std::uint8_t>(
                                  static_cast<std::size_t>(geometry.planeSize), kNoPixelByte)};
    for (std::int32_t row = 0; row < geometry.height; ++row) {
        for (std::int32_t column = 0; column < geometry.width; ++column) {
            std::memcpy(&plane.bytes[PixelAt(geometry, row, column)],
                        &packed[PackedAt(geometry, row, column)], kPixelBytes);
        }
    }
    return plane;
}

std::vector<std::uint8_t> Packed(const LaidPlane& plane) {
    const ImageGeometry& g = plane.geometry;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(g.width) *
                                     static_cast<std::size_t>(g.height) * kPixelBytes);
    for (std::int32_t row = 0; row < g.height; ++row) {
        for (std::int32_t column = 0; column < g.width; ++column) {
            std::memcpy(&packed[PackedAt(g, row, column)], &plane.bytes[PixelAt(g, row, column)],
                        kPixelBytes);
        }
    }
    return packed;
}

::testing::AssertionResult SameInLayout(const std::vector<std::uint8_t>& expected,
                                        const LaidPlane& actual) {
    const ImageGeometry& g = actual.geometry;
    // Starts each failure message with the image's dimensions; the callers append the details.
    const auto size = [&] {
        return ::testing::AssertionFailure() << g.width << "x" << g.height << ": ";
    };
    for (std::int32_t row = 0; row < g.height; ++row) {
        const std::size_t rowStart = static_cast<std::size_t>(row) * g.rowStride;
        for (std::int32_t at = 0; at < g.rowStride; ++at) {
            // Splits the offset in the row into a pixel and a byte within it. With 3-byte pixels,
            // offset 10 is byte 1 of column 3, which in an image 3 wide lies in the filler.
            const std::int32_t column = at / g.bytesPerPixel;
            const std::int32_t byte = at % g.bytesPerPixel;
            const std::uint8_t got = actual.bytes[rowStart + static_cast<std::size_t>(at)];
            // Must come before the lookup in the packed plane, where a column past the width would
            // land in the next row or past the end.
            if (column >= g.width) {
                if (got == kNoPixelByte) continue;
                return size() << "filler byte " << at - g.width * g.bytesPerPixel << " after row "
                              << row << " changed to " << int{got};
            }
            if (byte >= static_cast<std::int32_t>(kPixelBytes)) {
                if (got == kNoPixelByte) continue;
                return size() << "byte " << byte << " of the pixel at row " << row << ", column "
                              << column << " changed to " << int{got};
            }
            const std::uint8_t want = expected[PackedAt(g, row, column) + byte];
            if (got != want) {
                return size() << "first difference at row " << row << ", column " << column
                              << ", byte " << byte << ": expected " << int{want} << ", got "
                              << int{got};
            }
        }
    }
    return ::testing::AssertionSuccess();
}
