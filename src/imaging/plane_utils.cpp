#include "imaging/plane_utils.h"

#include <cstddef>
#include <cstring>

#include "imaging/pixel_access.h"
#include "platform/row_sharing.h"

namespace {
constexpr std::int32_t kPixelBytes = 3;
}

std::int32_t CopyPlane(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                       std::int32_t height, std::int32_t bytesPerPixel, std::int32_t rowStride) {
    if (source == nullptr || destination == nullptr ||
        !GeometryUsable(width, height, bytesPerPixel, rowStride)) {
        return 0;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * kPixelBytes;
    if (bytesPerPixel == kPixelBytes) {
        // Three-byte pixels sit back to back, so a row is one block, and with
        // no filler between rows a piece of rows is. A large plane's pieces
        // are shared with the second thread, as a copy moves no more bytes
        // than both threads can.
        const bool rowsTouch = static_cast<std::size_t>(rowStride) == rowBytes;
        ForRowPieces(width, height, [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
            if (rowsTouch) {
                const std::ptrdiff_t first = PixelOffset(firstRow, 0, bytesPerPixel, rowStride);
                std::memcpy(destination + first, source + first,
                            rowBytes * static_cast<std::size_t>(endRow - firstRow));
                return;
            }
            for (std::int32_t row = firstRow; row < endRow; ++row) {
                const std::ptrdiff_t offset = PixelOffset(row, 0, bytesPerPixel, rowStride);
                std::memcpy(destination + offset, source + offset, rowBytes);
            }
        });
        return -1;
    }
    // Any other step leaves bytes between pixels, or overlaps pixels, that a
    // block copy would treat differently.
    ForEachPixel(width, height, bytesPerPixel, rowStride, [&](std::ptrdiff_t offset) {
        std::memcpy(destination + offset, source + offset, kPixelBytes);
    });
    return -1;
}

std::int32_t WhitenBorder(std::uint8_t* plane, std::int32_t width, std::int32_t height,
                          std::int32_t bytesPerPixel, std::int32_t rowStride) {
    if (plane == nullptr || !GeometryUsable(width, height, bytesPerPixel, rowStride)) {
        return 0;
    }
    for (std::int32_t row = 0; row < height; ++row) {
        SetLevel(plane + PixelOffset(row, 0, bytesPerPixel, rowStride), kWhite);
        SetLevel(plane + PixelOffset(row, width - 1, bytesPerPixel, rowStride), kWhite);
    }
    for (std::int32_t column = 0; column < width; ++column) {
        SetLevel(plane + PixelOffset(0, column, bytesPerPixel, rowStride), kWhite);
        SetLevel(plane + PixelOffset(height - 1, column, bytesPerPixel, rowStride), kWhite);
    }
    return -1;
}

std::int32_t CountBlackNeighbours(const std::uint8_t* plane, std::int32_t width,
                                  std::int32_t height, std::int32_t bytesPerPixel,
                                  std::int32_t rowStride, std::int32_t row, std::int32_t column) {
    std::int32_t count = 0;
    // 64-bit positions, so a row or column at the limit of its type cannot
    // wrap into the image.
    for (std::int64_t r = std::int64_t{row} - 1; r <= std::int64_t{row} + 1; ++r) {
        if (r < 0 || r >= height) continue;
        for (std::int64_t c = std::int64_t{column} - 1; c <= std::int64_t{column} + 1; ++c) {
            if (c < 0 || c >= width || (r == row && c == column)) continue;
            const std::ptrdiff_t offset =
                PixelOffset(static_cast<std::int32_t>(r), static_cast<std::int32_t>(c),
                            bytesPerPixel, rowStride);
            if (plane[offset + kLevelOffset] == kBlack) ++count;
        }
    }
    return count;
}
