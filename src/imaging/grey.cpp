#include "imaging/grey.h"

#include <algorithm>
#include <limits>

#include "imaging/pixel_walk.h"

namespace {

// Each method is a per-pixel value and the divisor that brings its largest
// value (765 or 2550) down to 255; the stretched methods use the value alone.
struct ColourSum {
    static constexpr std::int32_t kDivisor = 3;
    static std::int32_t Of(const std::uint8_t* pixel) { return pixel[0] + pixel[1] + pixel[2]; }
};

struct WeightedSum {
    static constexpr std::int32_t kDivisor = 10;
    // Weights by byte position: blue (offset 0) 3, green 6, red 1; red does
    // not weigh 3 here, by design.
    static std::int32_t Of(const std::uint8_t* pixel) {
        return 3 * pixel[0] + 6 * pixel[1] + 1 * pixel[2];
    }
};

bool Refused(const std::uint8_t* source) {
    return source == nullptr || g_pGrey == nullptr || !GeometryUsable(g_geometry);
}

template <class Value>
std::int32_t GreyFixed(const std::uint8_t* source) {
    if (Refused(source)) return 0;
    ForEachPixel(g_geometry, [source](std::ptrdiff_t offset) {
        SetLevel(g_pGrey + offset,
                 static_cast<std::uint8_t>(Value::Of(source + offset) / Value::kDivisor));
    });
    return -1;
}

template <class Value>
std::int32_t GreyStretched(const std::uint8_t* source) {
    if (Refused(source)) return 0;
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    ForEachPixel(g_geometry, [&](std::ptrdiff_t offset) {
        const std::int32_t value = Value::Of(source + offset);
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    });
    // A uniform image has no span to stretch; dividing by 1 turns it black.
    const std::int32_t range = largest == smallest ? 1 : largest - smallest;
    ForEachPixel(g_geometry, [&](std::ptrdiff_t offset) {
        const std::int32_t value = Value::Of(source + offset);
        SetLevel(g_pGrey + offset, static_cast<std::uint8_t>((value - smallest) * 255 / range));
    });
    return -1;
}

}  // namespace

std::int32_t GreyMono(const std::uint8_t* source) { return GreyFixed<ColourSum>(source); }
std::int32_t GreyMono2(const std::uint8_t* source) { return GreyStretched<ColourSum>(source); }
std::int32_t GreyHls(const std::uint8_t* source) { return GreyFixed<WeightedSum>(source); }
std::int32_t GreyHls2(const std::uint8_t* source) { return GreyStretched<WeightedSum>(source); }
