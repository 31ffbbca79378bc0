/*
 * Counts how often each grey level occurs in a plane and scales the counts into a curve. Packed
 * planes are counted in runs, each half of the rows into its own tables, which are summed
 * afterwards; other layouts go pixel by pixel straight into the result. Both paths end by setting
 * the largest count, which the curve needs as its scale.
 */
#include "imaging/histogram.h"

#include <algorithm>
#include <array>

#include "imaging/pixel_walk.h"
#include "imaging/vector_clones.h"
#include "platform/row_sharing.h"

namespace {

// Four tables in turn, so that runs of one level do not wait on their own
// previous increment; added up at the end. One set per half of the rows,
// each on a cache line of its own.
struct alignas(64) CountTables {
    std::array<std::array<std::int32_t, HISTOGRAM_SIZE>, 4> tables{};
};

// Adds to what the tables already hold, so a half may arrive in several runs.
void CountRun(const std::uint8_t* pixels, std::size_t count,
              std::array<std::array<std::int32_t, HISTOGRAM_SIZE>, 4>& tables) {
    std::size_t i = 0;
    // With 10 pixels, two steps take pixels 0..7 and the loop below adds pixels 8 and 9 to the
    // first table.
    for (; i + 4 <= count; i += 4) {
        ++tables[0][pixels[3 * i + 2]];
        ++tables[1][pixels[3 * i + 5]];
        ++tables[2][pixels[3 * i + 8]];
        ++tables[3][pixels[3 * i + 11]];
    }
    for (; i < count; ++i) ++tables[0][pixels[3 * i + 2]];
}

}  // namespace

LuminanceHistogram ComputeLuminanceHistogram(const std::uint8_t* plane, std::int32_t width,
                                             std::int32_t height, std::int32_t bytesPerPixel,
                                             std::int32_t rowStride) {
    LuminanceHistogram histogram;
    if (plane == nullptr || width <= 0 || height <= 0) return histogram;
    const ImageGeometry geometry{width, height, bytesPerPixel, rowStride, 0};
    if (PackedPixels(geometry)) {
        std::array<CountTables, 2> halves;
        ForEachPixelRunByHalves(geometry,
                                [&](std::int32_t half, std::ptrdiff_t offset, std::size_t count) {
                                    CountRun(plane + offset, count, halves[half].tables);
                                });
        for (const CountTables& half : halves) {
            for (const auto& table : half.tables) {
                for (std::int32_t level = 0; level < HISTOGRAM_SIZE; ++level) {
                    histogram.counts[level] += table[level];
                }
            }
        }
        histogram.largest = *std::max_element(histogram.counts.begin(), histogram.counts.end());
        return histogram;
    }
    ForEachPixel(width, height, bytesPerPixel, rowStride,
                 [&](std::ptrdiff_t offset) { ++histogram.counts[plane[offset + 2]]; });
    histogram.largest = *std::max_element(histogram.counts.begin(), histogram.counts.end());
    return histogram;
}

HistogramCurve ComputeHistogramCurve(const LuminanceHistogram& histogram) {
    HistogramCurve curve;
    // Leaves the curve marked empty, and keeps the division below from dividing by 0.
    if (histogram.largest == 0) return curve;
    curve.empty = false;
    for (std::int32_t level = 0; level < HISTOGRAM_SIZE; ++level) {
        // 64 bits: count * 252 passes 2^31 once a count reaches 8,521,761.
        const std::int64_t scaled = std::int64_t{histogram.counts[level]} * 252 / histogram.largest;
        // With a largest count of 200, a count of 50 gives 50 * 252 / 200 = 63 and so y = 191; a
        // count of 0 gives 254 and the largest itself 2.
        curve.y[level] = 254 - static_cast<std::int32_t>(scaled);
    }
    return curve;
}
