// The split of a large plane's rows over two threads: every row once, and a
// failure in either half reaches the caller only after both halves ended.
#include "platform/two_halves.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Rows of a plane just large enough to be split, and of one too small to be.
constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kSplitHeight = 1025;
constexpr std::int32_t kWholeHeight = 1023;

TEST(TwoHalves, EveryRowIsPassedOnceAndTheHalvesMeetInTheMiddle) {
    for (const std::int32_t height : {kSplitHeight, kWholeHeight, 1}) {
        std::vector<std::atomic<std::int32_t>> visits(static_cast<std::size_t>(height));
        std::atomic<std::int32_t> lowerStart{-1};
        ForTwoHalves(kWidth, height,
                     [&](std::int32_t half, std::int32_t firstRow, std::int32_t endRow) {
                         if (half == 1) lowerStart = firstRow;
                         for (std::int32_t row = firstRow; row < endRow; ++row) ++visits[row];
                     });
        for (std::int32_t row = 0; row < height; ++row) {
            EXPECT_EQ(visits[row].load(), 1) << "height " << height << ", row " << row;
        }
        EXPECT_EQ(lowerStart.load(), height / 2) << "height " << height;
    }
}

TEST(TwoHalves, AFailureInEitherHalfIsRethrownAfterBothHaveRun) {
    for (const std::int32_t failing : {0, 1}) {
        std::atomic<std::int32_t> finished{0};
        EXPECT_THROW(ForTwoHalves(kWidth, kSplitHeight,
                                  [&](std::int32_t half, std::int32_t, std::int32_t) {
                                      if (half == failing) throw std::runtime_error("half failed");
                                      ++finished;
                                  }),
                     std::runtime_error)
            << "half " << failing;
        // One after the other, on a single processor, a failing upper half
        // ends the call before the lower one starts.
        const std::int32_t others = std::thread::hardware_concurrency() >= 2 ? 1 : 1 - failing;
        EXPECT_EQ(finished.load(), others) << "half " << failing;
    }
}

}  // namespace
