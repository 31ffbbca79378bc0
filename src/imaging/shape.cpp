#include "imaging/shape.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "imaging/level_rows.h"
#include "imaging/pixel_access.h"
#include "imaging/plane_utils.h"
#include "imaging/vector_clones.h"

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

// Writes pixels 1..count of a row as `operation` rules from their counts;
// `source` and `destination` point at the pixel left of the first.
void PaintRow(Operation operation, std::uint8_t* counts, const std::uint8_t* source,
              std::uint8_t* destination, std::size_t count) {
    DecideRow(operation, counts, count);
    if (operation == Operation::RemoveNoise) {
        // White is all bits set, so or-ing it in whitens and or-ing 0 keeps.
        WhitenByLevels(counts + 1, source + 3, destination + 3, count);
    } else {
        WriteLevels(counts + 1, destination + 3, count);
    }
}

// The interior of a packed image a row of strips at a time; the outermost
// rows and columns, whose neighbours fall partly outside, go through `paint`.
template <typename PaintPixelAt>
void PaintPacked(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                 std::int32_t height, Operation operation, PaintPixelAt paint) {
    for (std::int32_t column = 0; column < width; ++column) {
        paint(0, column);
        if (height > 1) paint(height - 1, column);
    }
    for (std::int32_t row = 1; row < height - 1; ++row) {
        paint(row, 0);
        if (width > 1) paint(row, width - 1);
    }
    // The strips read the rows above and below each interior row; an image
    // of one or two rows has none.
    if (height < 3) return;
    std::array<std::uint8_t, 4 * (kStripWidth + 2)> rows;
    const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 3;
    for (std::int32_t first = 1; first < width - 1; first += kStripWidth) {
        const auto count =
            static_cast<std::size_t>(std::min(first + kStripWidth, width - 1) - first);
        const std::size_t span = count + 2;
        std::uint8_t* up = rows.data();
        std::uint8_t* mid = up + span;
        std::uint8_t* down = mid + span;
        std::uint8_t* counts = down + span;
        const std::ptrdiff_t left = (first - 1) * std::ptrdiff_t{3};
        ReadLevels(source + left, up, span);
        ReadLevels(source + rowBytes + left, mid, span);
        for (std::int32_t row = 1; row < height - 1; ++row) {
            const std::ptrdiff_t at = row * rowBytes + left;
            ReadLevels(source + at + rowBytes, down, span);
            CountBlackRow(up, mid, down, counts, count);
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
// `copyFirst` starts the destination as a copy of the source, for a rule that
// keeps pixels. The rule is a template argument so the walk inlines it.
template <typename Rule>
std::int32_t PaintByNeighbours(const std::uint8_t* source, std::uint8_t* destination,
                               Operation operation, Rule rule) {
    const ImageGeometry& g = g_geometry;
    if (source == nullptr || destination == nullptr || !GeometryUsable(g)) return 0;
    const bool copyFirst = operation == Operation::RemoveNoise;
    if (g.bytesPerPixel == 3 && static_cast<std::int64_t>(g.width) * 3 == g.rowStride) {
        PaintPacked(source, destination, g.width, g.height, operation,
                    [&](std::int32_t row, std::int32_t column) {
                        const std::ptrdiff_t at = PixelOffset(row, column, 3, g.rowStride);
                        const Paint paint = rule(CountBlackNeighbours(source, g.width, g.height, 3,
                                                                      g.rowStride, row, column));
                        if (paint == Paint::Keep) {
                            std::memcpy(destination + at, source + at, 3);
                        } else {
                            SetLevel(destination + at, paint == Paint::Black ? kBlack : kWhite);
                        }
                    });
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

std::int32_t Shrink(const std::uint8_t* source, std::uint8_t* destination) {
    return PaintByNeighbours(source, destination, Operation::Shrink,
                             [](std::int32_t n) { return n == 8 ? Paint::Black : Paint::White; });
}

std::int32_t Expand(const std::uint8_t* source, std::uint8_t* destination) {
    return PaintByNeighbours(source, destination, Operation::Expand,
                             [](std::int32_t n) { return n > 0 ? Paint::Black : Paint::White; });
}

std::int32_t RemoveNoise(const std::uint8_t* source, std::uint8_t* destination) {
    return PaintByNeighbours(source, destination, Operation::RemoveNoise,
                             [](std::int32_t n) { return n == 0 ? Paint::White : Paint::Keep; });
}
