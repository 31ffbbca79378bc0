/*
 * Entry points for thinning plus the per-pixel template test that decides whether a black pixel
 * goes. The plane forms first pass through one shared gate, which refuses bad input before writing
 * and whitens the border, and only then hand the planes to the sweeps declared in thin_passes.h.
 * Forms without a geometry forward to these with the global one. The single-sweep form that takes
 * loose dimensions bypasses the gate, so its caller answers for the planes and sizes.
 */
#include "imaging/thinning.h"

#include <array>
#include <cstddef>

#include "imaging/kept_bits.h"
#include "imaging/pixel_access.h"
#include "imaging/plane_utils.h"
#include "imaging/thin_passes.h"

namespace {

struct Step {
    std::int32_t row;
    std::int32_t column;
};

// Neighbour d of a pixel, clockwise from the upper left.
constexpr std::array<Step, 8> kNeighbours{{
    {-1, -1},
    {-1, 0},
    {-1, 1},
    {0, 1},
    {1, 1},
    {1, 0},
    {1, -1},
    {0, -1},
}};

// Refuses exactly as both operations must, before anything is written;
// otherwise leaves the first plane with a white border, ready for the first
// sweep, which copies it into the second, and the border of filled kept
// bits white as well, so that they still hold the plane's black pixels.
bool Prepare(const ImageGeometry& g, std::uint8_t* first, std::uint8_t* second,
             KeptBits* bits = nullptr) {
    if (first == nullptr || second == nullptr || !GeometryUsable(g)) return false;
    // With the border white no black pixel lies on the outermost rows or columns, so the
    // neighbours of a black pixel can be read without bounds checks.
    WhitenBorder(first, g.width, g.height, g.bytesPerPixel, g.rowStride);
    if (bits != nullptr && bits->filled && bits->words != nullptr) {
        WhitenBorderBits(bits->words, g.width, g.height);
    }
    return true;
}

}  // namespace

std::int32_t TryRemovePixel(const std::uint8_t* test, std::uint8_t* result,
                            std::int32_t bytesPerPixel, std::int32_t rowStride, std::int32_t row,
                            std::int32_t column, std::int32_t k) {
    const std::ptrdiff_t centre = PixelOffset(row, column, bytesPerPixel, rowStride);
    std::uint32_t black = 0;
    std::uint32_t white = 0;
    for (std::size_t d = 0; d < kNeighbours.size(); ++d) {
        const std::uint8_t level =
            test[centre +
                 PixelOffset(kNeighbours[d].row, kNeighbours[d].column, bytesPerPixel, rowStride) +
                 kLevelOffset];
        // A level that is neither black nor white sets a bit in neither mask, so a grey neighbour
        // fails any template that needs that position.
        black |= static_cast<std::uint32_t>(level == kBlack) << d;
        white |= static_cast<std::uint32_t>(level == kWhite) << d;
    }
    const std::int32_t start = k & 7;
    for (std::int32_t d = start; d < start + 3; ++d) {
        // RunOfThree wraps, so d may pass 7. For k = 6 and d = 6 the black run is 0xC1 (neighbours
        // 6, 7, 0) and the white run, from 10, is 0x1C (neighbours 2, 3, 4).
        const std::uint32_t wantBlack = RunOfThree(d);
        const std::uint32_t wantWhite = RunOfThree(d + 4);
        if ((black & wantBlack) == wantBlack && (white & wantWhite) == wantWhite) {
            // Only `result` changes; `test` must stay as it is so that pixels judged later in the
            // pass still see this one black.
            SetLevel(result + centre, kWhite);
            return 1;
        }
    }
    return 0;
}

std::int32_t ThinSweep(std::uint8_t* test, std::uint8_t* result, std::int32_t width,
                       std::int32_t height, std::int32_t bytesPerPixel, std::int32_t rowStride) {
    return SweepWithSnapshot(test, result,
                             ImageGeometry{width, height, bytesPerPixel, rowStride, 0});
}

std::int32_t planes::Thin(const ImageGeometry& g, std::uint8_t* first, std::uint8_t* second) {
    if (!Prepare(g, first, second)) return 0;
    SweepOnce(first, second, g, false);
    return -1;
}

std::int32_t planes::ThinIntoBoth(const ImageGeometry& g, std::uint8_t* first,
                                  std::uint8_t* second) {
    // The explicit null picks the overload with `painted`; with three arguments this would call
    // itself.
    return ThinIntoBoth(g, first, second, nullptr);
}

std::int32_t planes::ThinIntoBoth(const ImageGeometry& g, std::uint8_t* first, std::uint8_t* second,
                                  std::uint32_t* painted, KeptBits* bits) {
    if (!Prepare(g, first, second, bits)) return 0;
    SweepOnce(first, second, g, true, painted, bits);
    return -1;
}

std::int32_t planes::ThinToStable(const ImageGeometry& g, std::uint8_t* first,
                                  std::uint8_t* second) {
    return ThinToStable(g, first, second, nullptr);
}

std::int32_t planes::ThinToStable(const ImageGeometry& g, std::uint8_t* first, std::uint8_t* second,
                                  std::uint32_t* painted, KeptBits* bits) {
    // The bits go through Prepare too, because the sweep reads the image from filled ones: a
    // border bit left black would contradict the whitened plane.
    if (!Prepare(g, first, second, bits)) return 0;
    SweepUntilStable(first, second, g, painted, bits);
    return -1;
}

// Reads g_geometry during the call, so no other thread may change it meanwhile.
std::int32_t Thin(std::uint8_t* first, std::uint8_t* second) {
    return planes::Thin(g_geometry, first, second);
}
std::int32_t ThinToStable(std::uint8_t* first, std::uint8_t* second) {
    return planes::ThinToStable(g_geometry, first, second);
}

std::int32_t ThinIntoBoth(std::uint8_t* first, std::uint8_t* second) {
    return planes::ThinIntoBoth(g_geometry, first, second);
}
