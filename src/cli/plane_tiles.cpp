/*
 * Turns a blue-green-red plane into pixels of the canvas, either reduced or enlarged. Reduction
 * gathers the source pixels of each block into a Block, one row of blocks at a time, and asks it
 * for a single colour by the chosen rule. Enlargement paints a square for each source pixel of a
 * region. Both paths find pixels through the same stride arithmetic and swap the byte order in one
 * place.
 */
#include "cli/plane_tiles.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Row and column are widened before multiplying, so offsets into a large plane do not overflow 32
// bits.
const std::uint8_t* PixelAt(const std::uint8_t* plane, const ImageGeometry& g, std::int32_t row,
                            std::int32_t column) {
    return plane + static_cast<std::ptrdiff_t>(row) * g.rowStride +
           static_cast<std::ptrdiff_t>(column) * g.bytesPerPixel;
}

Rgb ColourOf(const std::uint8_t* pixel) { return Rgb{pixel[2], pixel[1], pixel[0]}; }

// One byte of every pixel of a block at a time: blue, green, red.
struct Block {
    // Sums and minimum are both kept, so the rule can be chosen after the pixels are taken. The
    // minimum starts at 255, which any byte can replace or equal.
    std::array<std::uint64_t, 3> sum{};
    std::array<std::uint8_t, 3> darkest{255, 255, 255};
    std::uint64_t count = 0;

    void Take(const std::uint8_t* pixel) {
        for (std::size_t byte = 0; byte < 3; ++byte) {
            sum[byte] += pixel[byte];
            darkest[byte] = std::min(darkest[byte], pixel[byte]);
        }
        ++count;
    }

    // The mean divides by count, so at least one pixel must have been taken. Bytes 10 and 11 sum
    // to 21, and (21 + 1) / 2 gives 11, the half rounded up.
    Rgb Colour(BlockRule rule) const {
        std::array<std::uint8_t, 3> bytes = darkest;
        if (rule == BlockRule::Mean) {
            for (std::size_t byte = 0; byte < 3; ++byte)
                bytes[byte] = static_cast<std::uint8_t>((sum[byte] + count / 2) / count);
        }
        return ColourOf(bytes.data());
    }
};

}  // namespace

std::int32_t CeilDiv(std::int32_t value, std::int32_t divisor) {
    // Widened so that adding divisor - 1 cannot overflow: 1000 by 3 is 1002 / 3 = 334.
    return static_cast<std::int32_t>((std::int64_t{value} + divisor - 1) / divisor);
}

void DrawReduced(CCanvas& canvas, std::int32_t left, std::int32_t top, const std::uint8_t* plane,
                 const ImageGeometry& geometry, std::int32_t scale, BlockRule rule) {
    const std::int32_t tileWidth = CeilDiv(geometry.width, scale);
    const std::int32_t tileHeight = CeilDiv(geometry.height, scale);
    // One row of accumulators serves the whole tile and is reset for each tile row, so nothing
    // carries over from the blocks above.
    std::vector<Block> blocks(static_cast<std::size_t>(tileWidth));
    for (std::int32_t y = 0; y < tileHeight; ++y) {
        std::fill(blocks.begin(), blocks.end(), Block{});
        const std::int32_t firstRow = y * scale;
        const std::int32_t endRow = std::min(geometry.height, firstRow + scale);
        for (std::int32_t row = firstRow; row < endRow; ++row) {
            for (std::int32_t x = 0; x < tileWidth; ++x) {
                const std::int32_t firstColumn = x * scale;
                // Edge blocks are cut short but never empty, because the tile size was rounded up:
                // at width 1000 and scale 3 the last block, 333, holds only column 999.
                const std::int32_t endColumn = std::min(geometry.width, firstColumn + scale);
                Block& block = blocks[static_cast<std::size_t>(x)];
                for (std::int32_t column = firstColumn; column < endColumn; ++column)
                    block.Take(PixelAt(plane, geometry, row, column));
            }
        }
        for (std::int32_t x = 0; x < tileWidth; ++x)
            canvas.Set(left + x, top + y, blocks[static_cast<std::size_t>(x)].Colour(rule));
    }
}

void DrawEnlarged(CCanvas& canvas, std::int32_t left, std::int32_t top, const std::uint8_t* plane,
                  const ImageGeometry& geometry, const PictureRegion& region, std::int32_t zoom) {
    for (std::int32_t row = 0; row < region.height; ++row) {
        for (std::int32_t column = 0; column < region.width; ++column) {
            const Rgb colour =
                ColourOf(PixelAt(plane, geometry, region.top + row, region.left + column));
            // Positions count from the region's corner, not the picture's: at zoom 4 its row 3,
            // column 2 lands 12 down and 8 across.
            canvas.FillRect(left + column * zoom, top + row * zoom, zoom, zoom, colour);
        }
    }
}
