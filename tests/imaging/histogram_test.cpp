/*
 * Tests the two steps that turn a plane into a drawable histogram: ComputeLuminanceHistogram
 * counts pixels per level and records the largest count, and ComputeHistogramCurve turns those
 * counts into one row number per level. Rows run from 254 for a count of nothing up to 2 for the
 * largest count. The curve tests mostly feed in histograms made by hand, so that a scaling error
 * is not mixed up with a counting error, and a few tests run both steps in sequence.
 */
#include "imaging/histogram.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "support/plane_text.h"

namespace {

// The expected curve: 254 everywhere except the levels given.
std::array<std::int32_t, HISTOGRAM_SIZE> CurveWith(const std::map<std::int32_t, std::int32_t>& ys) {
    std::array<std::int32_t, HISTOGRAM_SIZE> y;
    y.fill(254);
    for (const auto& [level, value] : ys) y[static_cast<std::size_t>(level)] = value;
    return y;
}

// Levels left out of the map must read 0, so this relies on a new LuminanceHistogram starting with
// zero counts. The largest count is taken as given and not checked against the map.
LuminanceHistogram HistogramOf(const std::map<std::int32_t, std::int32_t>& counts,
                               std::int32_t largest) {
    LuminanceHistogram histogram;
    for (const auto& [level, count] : counts)
        histogram.counts[static_cast<std::size_t>(level)] = count;
    histogram.largest = largest;
    return histogram;
}

// A row is 254 - count * 252 / largest, with the division cut to a whole number before the
// subtraction. Thus 2 against 5 gives 504 / 5 = 100 and row 154, while 1 against 300 gives 252 /
// 300 = 0 and stays on row 254.
TEST(HistogramCurveTest, ScalesEachCountAgainstTheLargest) {
    const struct {
        const char* name;
        LuminanceHistogram histogram;
        std::map<std::int32_t, std::int32_t> ys;  // levels off row 254
    } cases[] = {
        {"one pixel of level 77", HistogramOf({{77, 1}}, 1), {{77, 2}}},
        {"2 against 5: 254 - 504 / 5", HistogramOf({{30, 2}, {31, 5}}, 5), {{30, 154}, {31, 2}}},
        // 9,000,000 * 252 does not fit 32 bits; wrapped it would give row 479.
        {"3000 x 3000 of level 200", HistogramOf({{200, 9'000'000}}, 9'000'000), {{200, 2}}},
        {"9,000,000 against 9,000,001: 254 - 251",
         HistogramOf({{10, 9'000'000}, {11, 9'000'001}}, 9'000'001),
         {{10, 3}, {11, 2}}},
        {"all white", HistogramOf({{255, 12}}, 12), {{255, 2}}},
        {"a count too small to rise a row",
         HistogramOf({{0, 1}, {1, 300}}, 300),
         {{0, 254}, {1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HistogramCurve curve = ComputeHistogramCurve(c.histogram);
        EXPECT_FALSE(curve.empty);
        EXPECT_EQ(curve.y, CurveWith(c.ys));
    }
}

// With no pixels the largest count is 0 and cannot serve as a divisor, so the curve reports itself
// empty instead.
TEST(HistogramCurveTest, IsEmptyWhenNothingWasCounted) {
    EXPECT_TRUE(ComputeHistogramCurve(LuminanceHistogram{}).empty);
}

TEST(LuminanceHistogramTest, CountsTheByteAtOffsetTwoOfEveryPixelRowByRow) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t width, height, rowStride;
        std::map<std::int32_t, std::int32_t> counts;
        std::int32_t largest;
    } cases[] = {
        // clang-format off
        // Bytes 0 and 1 disagree with byte 2 on purpose.
        {"only byte 2 counts",
         {9, 9, 77,  9, 9, 77,  1, 2, 0,
          0, 0, 77,  5, 5, 255, 77, 77, 0},
         3, 2, 9, {{77, 3}, {0, 2}, {255, 1}}, 3},
        // Each row is followed by a filler pixel of level 9 that is no pixel.
        {"rows follow the stride",
         {1, 1, 1,  2, 2, 2,  9, 9, 9,
          3, 3, 3,  3, 3, 3,  9, 9, 9},
         2, 2, 9, {{1, 1}, {2, 1}, {3, 2}}, 2},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 3 is the step between pixels in bytes. The row stride is passed separately, so in
        // the second case row 1 starts at byte 9 although the two pixels of row 0 end at byte 6.
        const LuminanceHistogram histogram =
            ComputeLuminanceHistogram(c.bytes.data(), c.width, c.height, 3, c.rowStride);
        // Just the counts of the helper's result are used, so the 0 passed as its largest count
        // has no effect; the real one is compared below.
        EXPECT_EQ(histogram.counts, HistogramOf(c.counts, 0).counts);
        EXPECT_EQ(histogram.largest, c.largest);
    }
}

TEST(LuminanceHistogramTest, OnePixelOfLevel77DrawsASingleSpike) {
    const TestPlane plane = GreyPlane(1, 1, {77});
    const LuminanceHistogram histogram = ComputeLuminanceHistogram(plane.data(), 1, 1, 3, 3);
    EXPECT_EQ(histogram.counts[77], 1);
    EXPECT_EQ(histogram.largest, 1);
    EXPECT_EQ(ComputeHistogramCurve(histogram).y, CurveWith({{77, 2}}));
}

TEST(LuminanceHistogramTest, NineMillionPixelsOfOneLevelReachRowTwoExactly) {
    // A 3000 x 3000 uniform image without 27 MB: with both strides 0 every
    // pixel position reads the same stored pixel.
    const TestPlane pixel = GreyPlane(1, 1, {200});
    // This works because the function accepts strides of 0. A check that refused them, as the grey
    // conversions do for their geometry, would break this test.
    const LuminanceHistogram histogram = ComputeLuminanceHistogram(pixel.data(), 3000, 3000, 0, 0);
    EXPECT_EQ(histogram.counts[200], 9'000'000);
    EXPECT_EQ(histogram.largest, 9'000'000);
    const HistogramCurve curve = ComputeHistogramCurve(histogram);
    EXPECT_FALSE(curve.empty);
    EXPECT_EQ(curve.y, CurveWith({{200, 2}}));
}

// Dimensions of zero or less and a null plane are not errors here: the result is a histogram of
// zeros, which in turn gives an empty curve.
TEST(LuminanceHistogramTest, NoPixelsCountNothingAndGiveAnEmptyCurve) {
    const TestPlane plane = FilledPlane(2, 2, 50);
    const struct {
        const char* name;
        const std::uint8_t* plane;
        std::int32_t width, height;
    } cases[] = {
        {"width 0", plane.data(), 0, 2},
        {"height 0", plane.data(), 2, 0},
        {"negative width", plane.data(), -2, 2},
        {"negative height", plane.data(), 2, -2},
        {"no plane", nullptr, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LuminanceHistogram histogram =
            ComputeLuminanceHistogram(c.plane, c.width, c.height, 3, 6);
        EXPECT_EQ(histogram.counts, (std::array<std::int32_t, HISTOGRAM_SIZE>{}));
        EXPECT_EQ(histogram.largest, 0);
        EXPECT_TRUE(ComputeHistogramCurve(histogram).empty);
    }
}

}  // namespace
