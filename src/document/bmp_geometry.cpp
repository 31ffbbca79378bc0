/*
 * Turns a BMP header's width and height into row and plane sizes, passing each product through one
 * overflow check, so that one failure refuses the whole geometry.
 */
#include "document/bmp_geometry.h"

#include <limits>

namespace {
constexpr std::int64_t kLargestSize = std::numeric_limits<std::int32_t>::max();
}

std::optional<std::int32_t> CheckedSize(std::int64_t a, std::int64_t b) {
    if (a < 0 || b < 0) return std::nullopt;
    // Dividing the limit avoids forming a product that could itself overflow; b is tested first
    // because it is the divisor.
    if (b != 0 && a > kLargestSize / b) return std::nullopt;
    return static_cast<std::int32_t>(a * b);
}

std::optional<BmpGeometry> ComputeBmpGeometry(std::int32_t biWidth, std::int32_t biHeight) {
    // -2^31 has no 32-bit magnitude.
    if (biHeight == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    const std::int32_t height = biHeight < 0 ? -biHeight : biHeight;
    const std::optional<std::int32_t> rowStride = CheckedSize(biWidth, 3);
    if (!rowStride) return std::nullopt;
    // A width of 5 gives a stride of 15, (15 + 3) / 4 = 4 and so 16 bytes. The sum is 64-bit
    // because adding 3 to a stride near the limit would overflow 32 bits.
    const std::optional<std::int32_t> fileRowBytes =
        CheckedSize((std::int64_t{*rowStride} + 3) / 4, 4);
    const std::optional<std::int32_t> planeSize = CheckedSize(height, *rowStride);
    if (!fileRowBytes || !planeSize) return std::nullopt;
    return BmpGeometry{biWidth, height, *fileRowBytes, *rowStride, *planeSize};
}

std::uint64_t FileRowOffset(std::uint32_t offBits, std::int32_t fileRow,
                            std::int32_t fileRowBytes) {
    return std::uint64_t{offBits} +
           static_cast<std::uint64_t>(fileRow) * static_cast<std::uint64_t>(fileRowBytes);
}
