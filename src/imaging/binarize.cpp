#include "imaging/binarize.h"

#include <algorithm>
#include <vector>

#include "imaging/histogram.h"
#include "imaging/pixel_walk.h"
#include "imaging/vector_clones.h"

namespace {

// The window reaches this many rows and columns either side of its centre.
constexpr std::int32_t kReach = 5;

bool Refused(const std::uint8_t* destination) {
    return g_pGrey == nullptr || destination == nullptr || !GeometryUsable(g_geometry);
}

std::uint8_t GreyLevel(std::ptrdiff_t offset) { return g_pGrey[offset + 2]; }

void SetWhite(std::uint8_t* destination, std::ptrdiff_t offset, bool white) {
    SetLevel(destination + offset, white ? kWhite : kBlack);
}

// The number of window rows (or columns) around `centre` within 0..extent-1.
std::int32_t WindowSpan(std::int32_t centre, std::int32_t extent) {
    return std::min(centre + kReach, extent - 1) - std::max(centre - kReach, 0) + 1;
}

// Calls decide(column, offset, level, mean) for every pixel, rows from the
// top and pixels from the left, with mean equal to LocalMean of the pixel.
// Instead of adding up to 121 levels a pixel, it keeps one sum per column over
// the window's rows, moved down a row at a time, and slides the window's sum
// of those along each row; the sums and the divisions are those of LocalMean.
template <class Decide>
void ForEachLocalMean(Decide decide) {
    const ImageGeometry& geometry = g_geometry;
    const std::int32_t width = geometry.width;
    const std::int32_t height = geometry.height;
    auto offsetOf = [&](std::int32_t row, std::int32_t column) {
        return static_cast<std::ptrdiff_t>(row) * geometry.rowStride +
               static_cast<std::ptrdiff_t>(column) * geometry.bytesPerPixel;
    };
    std::vector<std::int32_t> columnSums(static_cast<std::size_t>(width), 0);
    auto addRow = [&](std::int32_t row, std::int32_t sign) {
        for (std::int32_t column = 0; column < width; ++column) {
            columnSums[column] += sign * GreyLevel(offsetOf(row, column));
        }
    };
    for (std::int32_t row = 0; row < std::min(kReach, height); ++row) addRow(row, +1);

    for (std::int32_t row = 0; row < height; ++row) {
        if (row + kReach < height) addRow(row + kReach, +1);
        if (row - kReach - 1 >= 0) addRow(row - kReach - 1, -1);
        const std::int32_t windowRows = WindowSpan(row, height);

        std::int32_t sum = 0;
        for (std::int32_t column = 0; column < std::min(kReach, width); ++column) {
            sum += columnSums[column];
        }
        for (std::int32_t column = 0; column < width; ++column) {
            if (column + kReach < width) sum += columnSums[column + kReach];
            if (column - kReach - 1 >= 0) sum -= columnSums[column - kReach - 1];
            const std::int32_t mean = sum / WindowSpan(column, width) / windowRows;
            const std::ptrdiff_t offset = offsetOf(row, column);
            decide(column, offset, GreyLevel(offset), mean);
        }
    }
}

TESSILO_VECTOR_CLONES void ThresholdRun(const std::uint8_t* __restrict grey,
                                        std::uint8_t* __restrict destination, std::size_t count,
                                        std::uint8_t threshold) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t level = grey[3 * i + 2] >= threshold ? kWhite : kBlack;
        destination[3 * i] = level;
        destination[3 * i + 1] = level;
        destination[3 * i + 2] = level;
    }
}

}  // namespace

std::int32_t LocalMean(std::int32_t height, std::int32_t width, std::int32_t row,
                       std::int32_t column, const std::uint8_t* grey, std::int32_t bytesPerPixel,
                       std::int32_t rowStride) {
    const std::int32_t firstRow = std::max(row - kReach, 0);
    const std::int32_t lastRow = std::min(row + kReach, height - 1);
    const std::int32_t firstColumn = std::max(column - kReach, 0);
    const std::int32_t lastColumn = std::min(column + kReach, width - 1);
    std::int32_t sum = 0;
    for (std::int32_t r = firstRow; r <= lastRow; ++r) {
        for (std::int32_t c = firstColumn; c <= lastColumn; ++c) {
            sum += grey[static_cast<std::ptrdiff_t>(r) * rowStride +
                        static_cast<std::ptrdiff_t>(c) * bytesPerPixel + 2];
        }
    }
    return sum / (lastColumn - firstColumn + 1) / (lastRow - firstRow + 1);
}

std::int32_t BatchThreshold() {
    if (g_pGrey == nullptr || !GeometryUsable(g_geometry)) return 0;
    const LuminanceHistogram histogram =
        ComputeLuminanceHistogram(g_pGrey, g_geometry.width, g_geometry.height,
                                  g_geometry.bytesPerPixel, g_geometry.rowStride);
    std::int64_t total = 0;
    for (std::int32_t count : histogram.counts) total += count;
    // 64 bits so that total * 50 cannot overflow, whatever the image size.
    const std::int64_t half = total * 50 / 100;
    std::int32_t threshold = 0;
    for (std::int64_t running = 0; threshold < HISTOGRAM_SIZE - 1; ++threshold) {
        running += histogram.counts[threshold];
        if (running > half) break;
    }
    return threshold;
}

std::int32_t BinarizeBatch(std::uint8_t* destination) {
    if (Refused(destination)) return 0;
    const std::int32_t threshold = BatchThreshold();
    if (PackedPixels(g_geometry)) {
        ForEachPixelRun(g_geometry, [&](std::ptrdiff_t offset, std::size_t count) {
            ThresholdRun(g_pGrey + offset, destination + offset, count,
                         static_cast<std::uint8_t>(threshold));
        });
        return -1;
    }
    ForEachPixel(g_geometry, [&](std::ptrdiff_t offset) {
        SetWhite(destination, offset, GreyLevel(offset) >= threshold);
    });
    return -1;
}

std::int32_t BinarizeLocal(std::uint8_t* destination) {
    if (Refused(destination)) return 0;
    ForEachLocalMean([&](std::int32_t, std::ptrdiff_t offset, std::int32_t level,
                         std::int32_t mean) { SetWhite(destination, offset, level >= mean); });
    return -1;
}

std::int32_t BinarizeHysteresis(std::uint8_t* destination) {
    if (Refused(destination)) return 0;
    bool white = true;
    ForEachLocalMean(
        [&](std::int32_t column, std::ptrdiff_t offset, std::int32_t level, std::int32_t mean) {
            // Each row starts white, whatever the row above ended with.
            if (column == 0) white = true;
            // Asymmetric on purpose: a white run ends 3 below the mean, a black run
            // 2 above it.
            white = level > (white ? mean - 3 : mean + 1);
            SetWhite(destination, offset, white);
        });
    return -1;
}
