/*
 * Moves one row between a plane and a buffer of one level a pixel, in bulk when the pixels are
 * packed, else pixel by pixel at computed offsets.
 */
#include "imaging/row_driver.h"

#include "imaging/level_rows.h"
#include "imaging/past_cache.h"

namespace {

std::ptrdiff_t RowStart(const ImageGeometry& geometry, std::int32_t row) {
    // Widened before multiplying: row 30000 at stride 90000 starts at byte 2,700,000,000, past the
    // 32-bit limit.
    return static_cast<std::ptrdiff_t>(row) * geometry.rowStride;
}

std::ptrdiff_t ColumnStart(const ImageGeometry& geometry, std::size_t column) {
    return static_cast<std::ptrdiff_t>(column) * geometry.bytesPerPixel;
}

}  // namespace

void ReadRowLevels(const ImageGeometry& geometry, const std::uint8_t* plane, std::int32_t row,
                   std::uint8_t* levels) {
    const std::uint8_t* pixels = plane + RowStart(geometry, row);
    const auto width = static_cast<std::size_t>(geometry.width);
    if (PackedPixels(geometry)) {
        ReadLevels(pixels, levels, width);
        return;
    }
    for (std::size_t column = 0; column < width; ++column) {
        // With four-byte pixels, column 5 reads byte 5 * 4 + 2 = 22.
        levels[column] = pixels[ColumnStart(geometry, column) + 2];
    }
}

void WriteRowLevels(const ImageGeometry& geometry, const std::uint8_t* levels, std::uint8_t* plane,
                    std::int32_t row, RowWrite how) {
    std::uint8_t* pixels = plane + RowStart(geometry, row);
    const auto width = static_cast<std::size_t>(geometry.width);
    if (PackedPixels(geometry)) {
        // FinishWritingPastCache() is left to the caller, once after its last row, as BitsRule
        // does.
        if (how == RowWrite::kPastCache) {
            WriteLevelsPastCache(levels, pixels, width);
        } else {
            WriteLevels(levels, pixels, width);
        }
        return;
    }
    // Here `how` has no effect: these rows go through the cache.
    for (std::size_t column = 0; column < width; ++column) {
        SetLevel(pixels + ColumnStart(geometry, column), levels[column]);
    }
}
