#include "imaging/shape.h"

#include "imaging/pixel_access.h"
#include "imaging/plane_utils.h"

namespace {

enum class Paint { Black, White, Keep };

// The one walk behind all three operations: every pixel of `destination` is
// painted as `rule` decides from its black-neighbour count in `source`.
// `copyFirst` starts the destination as a copy of the source, for a rule that
// keeps pixels. The rule is a template argument so the walk inlines it.
template <typename Rule>
std::int32_t PaintByNeighbours(const std::uint8_t* source, std::uint8_t* destination,
                               bool copyFirst, Rule rule) {
    const ImageGeometry& g = g_geometry;
    if (source == nullptr || destination == nullptr || !GeometryUsable(g)) return 0;
    if (copyFirst) CopyPlane(source, destination, g.width, g.height, g.bytesPerPixel, g.rowStride);
    for (std::int32_t row = 0; row < g.height; ++row) {
        for (std::int32_t column = 0; column < g.width; ++column) {
            const Paint paint = rule(CountBlackNeighbours(source, g.width, g.height,
                                                          g.bytesPerPixel, g.rowStride, row,
                                                          column));
            if (paint == Paint::Keep) continue;
            SetLevel(destination + PixelOffset(row, column, g.bytesPerPixel, g.rowStride),
                       paint == Paint::Black ? kBlack : kWhite);
        }
    }
    return -1;
}

}  // namespace

std::int32_t Shrink(const std::uint8_t* source, std::uint8_t* destination) {
    return PaintByNeighbours(source, destination, false,
                             [](std::int32_t n) { return n == 8 ? Paint::Black : Paint::White; });
}

std::int32_t Expand(const std::uint8_t* source, std::uint8_t* destination) {
    return PaintByNeighbours(source, destination, false,
                             [](std::int32_t n) { return n > 0 ? Paint::Black : Paint::White; });
}

std::int32_t RemoveNoise(const std::uint8_t* source, std::uint8_t* destination) {
    return PaintByNeighbours(source, destination, true,
                             [](std::int32_t n) { return n == 0 ? Paint::White : Paint::Keep; });
}
