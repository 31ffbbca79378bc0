// The row driver against what every rule relies on: each pixel is handed to
// the rule exactly once, by a run or by the walk; a run's index is its first
// pixel's place counted without filler and its offset that pixel's bytes;
// the vector form's prefix comes first and the plain form takes the rest;
// a worker's tally is its own. In every layout, on planes small enough for
// one worker and large enough for two, with and without the AVX2 forms.
#include "imaging/row_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "each_vector_path.h"
#include "plane_layouts.h"

namespace {

// Marks each pixel it is given; its vector form takes whole steps of five
// pixels, so that runs of every length leave a rest to the plain form.
struct MarkingRule {
    static constexpr std::size_t kStep = 5;

    const ImageGeometry& geometry;
    std::vector<std::uint8_t> visits =
        std::vector<std::uint8_t>(static_cast<std::size_t>(geometry.width) * geometry.height);
    std::array<std::size_t, kRowWorkers> vectorPixels{};
    std::array<std::size_t, kRowWorkers> plainPixels{};
    std::size_t walkedPixels = 0;

    // The place of the pixel whose bytes start at `offset`.
    std::size_t PlaceOf(std::ptrdiff_t offset) const {
        const std::ptrdiff_t row = offset / geometry.rowStride;
        const std::ptrdiff_t column = offset % geometry.rowStride / geometry.bytesPerPixel;
        return static_cast<std::size_t>(row * geometry.width + column);
    }

    void MarkRun(const PixelRun& run, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::ptrdiff_t offset = run.offset + 3 * static_cast<std::ptrdiff_t>(i);
            ASSERT_EQ(PlaceOf(offset), run.index + i) << "offset " << offset;
            ++visits[run.index + i];
        }
    }

    std::size_t Vector(const PixelRun& run) {
        const std::size_t taken = run.InWholeSteps(kStep);
        MarkRun(run, taken);
        vectorPixels[run.worker] += taken;
        return taken;
    }
    void Plain(const PixelRun& run) {
        MarkRun(run, run.pixels);
        plainPixels[run.worker] += run.pixels;
    }
    void Pixel(std::ptrdiff_t offset) {
        ++visits[PlaceOf(offset)];
        ++walkedPixels;
    }
};

class RowDriver : public EachVectorPath {};

INSTANTIATE_TEST_SUITE_P(Paths, RowDriver, EveryVectorPath(), VectorPathName);

std::size_t Sum(const std::array<std::size_t, kRowWorkers>& tallies) {
    return std::accumulate(tallies.begin(), tallies.end(), std::size_t{0});
}

TEST_P(RowDriver, HandsEveryPixelToItsRuleOnce) {
    struct Case {
        const char* name;
        std::int32_t width;
        std::int32_t height;
    };
    const Case cases[] = {
        {"one pixel", 1, 1},
        {"rows shorter than a step", 3, 4},
        {"rows that end mid-step", 67, 41},
        {"a plane the two workers share", 1100, 1000},
    };
    const bool vectorFirst = GetParam() == VectorPath::kAvx2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InEveryLayout(c.width, c.height, [&](const ImageGeometry& geometry) {
            MarkingRule rule{geometry};
            ForEveryPixel(geometry, rule);
            std::size_t wrong = 0;
            for (const std::uint8_t visits : rule.visits) wrong += visits != 1;
            EXPECT_EQ(wrong, 0u) << "pixels not visited exactly once";
            const std::size_t pixels = rule.visits.size();
            if (geometry.bytesPerPixel != 3) {
                EXPECT_EQ(rule.walkedPixels, pixels);
                return;
            }
            EXPECT_EQ(rule.walkedPixels, 0u);
            EXPECT_EQ(Sum(rule.vectorPixels) + Sum(rule.plainPixels), pixels);
            if (!vectorFirst) {
                EXPECT_EQ(Sum(rule.vectorPixels), 0u);
            } else if (static_cast<std::size_t>(c.width) >= MarkingRule::kStep) {
                EXPECT_GT(Sum(rule.vectorPixels), 0u);
            }
        });
    }
}

// The rows a pass is given: each once, and all to worker 0 unless the pass
// lets the workers share them.
TEST(RowShares, PassEveryRowOnceAndShareOnlyWhereAllowed) {
    struct Case {
        const char* name;
        std::int32_t height;
        bool shareable;
    };
    const Case cases[] = {
        {"small plane", 7, true},
        {"large plane", 1000, true},
        {"large plane in place", 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InEveryLayout(1100, c.height, [&](const ImageGeometry& geometry) {
            std::vector<std::int32_t> passes(static_cast<std::size_t>(c.height), 0);
            std::array<std::int32_t, kRowWorkers> rowsOf{};
            ForRowShares(geometry, c.shareable,
                         [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                             for (std::int32_t row = firstRow; row < endRow; ++row) ++passes[row];
                             rowsOf[worker] += endRow - firstRow;
                         });
            EXPECT_EQ(std::count(passes.begin(), passes.end(), 1), c.height);
            if (!c.shareable) {
                EXPECT_EQ(rowsOf[0], c.height);
            }
        });
    }
}

}  // namespace
