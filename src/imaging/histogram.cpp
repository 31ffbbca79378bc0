#include "imaging/histogram.h"

#include <algorithm>

#include "imaging/pixel_walk.h"

LuminanceHistogram ComputeLuminanceHistogram(const std::uint8_t* plane, std::int32_t width,
                                             std::int32_t height, std::int32_t bytesPerPixel,
                                             std::int32_t rowStride) {
    LuminanceHistogram histogram;
    if (plane == nullptr || width <= 0 || height <= 0) return histogram;
    ForEachPixel(width, height, bytesPerPixel, rowStride,
                 [&](std::ptrdiff_t offset) { ++histogram.counts[plane[offset + 2]]; });
    histogram.largest = *std::max_element(histogram.counts.begin(), histogram.counts.end());
    return histogram;
}

HistogramCurve ComputeHistogramCurve(const LuminanceHistogram& histogram) {
    HistogramCurve curve;
    if (histogram.largest == 0) return curve;
    curve.empty = false;
    for (std::int32_t level = 0; level < HISTOGRAM_SIZE; ++level) {
        // 64 bits: count * 252 passes 2^31 once a count reaches 8,521,761.
        const std::int64_t scaled = std::int64_t{histogram.counts[level]} * 252 / histogram.largest;
        curve.y[level] = 254 - static_cast<std::int32_t>(scaled);
    }
    return curve;
}
