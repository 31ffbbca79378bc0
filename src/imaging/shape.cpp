#include "imaging/shape.h"

#include <algorithm>
#include <array>

#include "imaging/level_rows.h"
#include "imaging/pixel_access.h"
#include "imaging/plane_utils.h"
#include "imaging/vector_clones.h"
#include "platform/row_sharing.h"

namespace {

enum class Paint { Black, White, Keep };
enum class Operation { Shrink, Expand, RemoveNoise };

// counts[i] = the black pixels among the eight neighbours of pixel i of the
// middle row, for i in 1..count; the rows hold levels from one column left.
TESSILO_VECTOR_CLONES void CountBlackRow(const std::uint8_t* __restrict up,
                                         const std::uint8_t* __restrict mid,
                                         const std::uint8_t* __restrict down,
                                         std::uint8_t* __restrict counts, std::size_t count) {
    for (std::size_t i = 1; i <= count; ++i) {
        counts[i] = static_cast<std::uint8_t>((up[i - 1] == kBlack) + (up[i] == kBlack) +
                                              (up[i + 1] == kBlack) + (mid[i - 1] == kBlack) +
                                              (mid[i + 1] == kBlack) + (down[i - 1] == kBlack) +
                                              (down[i] == kBlack) + (down[i + 1] == kBlack));
    }
}

// Turns counts[1..count] into the levels `operation` gives those pixels:
// for RemoveNoise 255 where the pixel whitens and 0 where it keeps its bytes.
TESSILO_VECTOR_CLONES void DecideRow(Operation operation, std::uint8_t* counts, std::size_t count) {
    switch (operation) {
        case Operation::Shrink:
            for (std::size_t i = 1; i <= count; ++i) counts[i] = counts[i] == 8 ? kBlack : kWhite;
            break;
        case Operation::Expand:
            for (std::size_t i = 1; i <= count; ++i) counts[i] = counts[i] > 0 ? kBlack : kWhite;
            break;
        case Operation::RemoveNoise:
            for (std::size_t i = 1; i <= count; ++i) counts[i] = counts[i] == 0 ? kWhite : 0;
            break;
    }
}

// Writes the `count` pixels of a row from counts[1..count], as `operation`
// rules; `source` and `destination` point at the first of them.
void PaintRow(Operation operation, std::uint8_t* counts, const std::uint8_t* source,
              std::uint8_t* destination, std::size_t count) {
    DecideRow(operation, counts, count);
    if (operation == Operation::RemoveNoise) {
        // White is all bits set, so or-ing it in whitens and or-ing 0 keeps.
        WhitenByLevels(counts + 1, source, destination, count);
    } else {
        WriteLevels(counts + 1, destination, count);
    }
}

// Rows firstRow..endRow-1 of a packed image, a row of strips at a time.
// Each strip's rows of levels carry a column either side, and the rows above
// the first and below the last of the image are read as white: the
// neighbours outside the image count as not black, so the outermost pixels
// take the same path as the others.
void PaintPackedRows(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                     std::int32_t height, Operation operation, std::int32_t firstRow,
                     std::int32_t endRow) {
    std::array<std::uint8_t, 4 * (kStripWidth + 2)> rows;
    const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    for (std::int32_t first = 0; first < width; first += kStripWidth) {
        const auto count = static_cast<std::size_t>(std::min(kStripWidth, width - first));
        const std::size_t span = count + 2;
        std::uint8_t* up = rows.data();
        std::uint8_t* mid = up + span;
        std::uint8_t* down = mid + span;
        std::uint8_t* counts = down + span;
        const bool leftEdge = first == 0;
        const bool rightEdge = first + static_cast<std::int32_t>(count) == width;
        auto read = [&](std::int32_t row, std::uint8_t* levels) {
            if (row < 0 || row >= height) {
                std::fill_n(levels, span, kWhite);
                return;
            }
            const std::uint8_t* start = source + row * rowBytes + first * std::ptrdiff_t{3};
            // The strip's own columns, and the one either side where the image has it.
            ReadLevels(leftEdge ? start : start - 3, leftEdge ? levels + 1 : levels,
                       count + (leftEdge ? 0 : 1) + (rightEdge ? 0 : 1));
            if (leftEdge) levels[0] = kWhite;
            if (rightEdge) levels[span - 1] = kWhite;
        };
        read(firstRow - 1, up);
        read(firstRow, mid);
        for (std::int32_t row = firstRow; row < endRow; ++row) {
            read(row + 1, down);
            CountBlackRow(up, mid, down, counts, count);
            const std::ptrdiff_t at = row * rowBytes + first * std::ptrdiff_t{3};
            PaintRow(operation, counts, source + at, destination + at, count);
            std::uint8_t* oldUp = up;
            up = mid;
            mid = down;
            down = oldUp;
        }
    }
}

// The one walk behind all three operations: every pixel of `destination` is
// painted as `rule` decides from its black-neighbour count in `source`.
// Packed planes go a row at a time (PaintPackedRows, where DecideRow holds the
// same rules); any other geometry pixel by pixel, where `copyFirst` starts
// the destination as a copy of the source, for a rule that keeps pixels.
template <typename Rule>
std::int32_t PaintByNeighbours(const ImageGeometry& g, const std::uint8_t* source,
                               std::uint8_t* destination, Operation operation, Rule rule) {
    if (source == nullptr || destination == nullptr || !GeometryUsable(g)) return 0;
    const bool copyFirst = operation == Operation::RemoveNoise;
    if (PackedRows(g)) {
        // The halves read only the source, so they can run at once unless
        // the source is also the destination.
        auto paintRows = [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
            PaintPackedRows(source, destination, g.width, g.height, operation, firstRow, endRow);
        };
        if (source == destination) {
            paintRows(0, 0, g.height);
        } else {
            ForRowPieces(g.width, g.height, paintRows);
        }
        return -1;
    }
    if (copyFirst) CopyPlane(source, destination, g.width, g.height, g.bytesPerPixel, g.rowStride);
    for (std::int32_t row = 0; row < g.height; ++row) {
        for (std::int32_t column = 0; column < g.width; ++column) {
            const Paint paint = rule(CountBlackNeighbours(
                source, g.width, g.height, g.bytesPerPixel, g.rowStride, row, column));
            if (paint == Paint::Keep) continue;
            SetLevel(destination + PixelOffset(row, column, g.bytesPerPixel, g.rowStride),
                     paint == Paint::Black ? kBlack : kWhite);
        }
    }
    return -1;
}

}  // namespace

std::int32_t planes::Shrink(const ImageGeometry& geometry, const std::uint8_t* source,
                            std::uint8_t* destination) {
    return PaintByNeighbours(geometry, source, destination, Operation::Shrink,
                             [](std::int32_t n) { return n == 8 ? Paint::Black : Paint::White; });
}

std::int32_t planes::Expand(const ImageGeometry& geometry, const std::uint8_t* source,
                            std::uint8_t* destination) {
    return PaintByNeighbours(geometry, source, destination, Operation::Expand,
                             [](std::int32_t n) { return n > 0 ? Paint::Black : Paint::White; });
}

std::int32_t planes::RemoveNoise(const ImageGeometry& geometry, const std::uint8_t* source,
                                 std::uint8_t* destination) {
    return PaintByNeighbours(geometry, source, destination, Operation::RemoveNoise,
                             [](std::int32_t n) { return n == 0 ? Paint::White : Paint::Keep; });
}

std::int32_t Shrink(const std::uint8_t* source, std::uint8_t* destination) {
    return planes::Shrink(g_geometry, source, destination);
}
std::int32_t Expand(const std::uint8_t* source, std::uint8_t* destination) {
    return planes::Expand(g_geometry, source, destination);
}
std::int32_t RemoveNoise(const std::uint8_t* source, std::uint8_t* destination) {
    return planes::RemoveNoise(g_geometry, source, destination);
}
