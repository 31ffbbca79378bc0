// The sharing of a large plane's rows between two threads: every row once,
// one accumulator per worker, a failure in any piece reaching the caller only
// after the other pieces ran, and a caller that takes every free piece itself
// while the second thread is held up.
#include "platform/row_sharing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Rows of a plane just large enough to be shared, and of one too small to be.
constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kSplitHeight = 1025;
constexpr std::int32_t kWholeHeight = 1023;

// Long enough that only a thread that never comes runs into it.
constexpr auto kPatience = std::chrono::seconds(10);

bool TwoProcessors() { return std::thread::hardware_concurrency() >= 2; }

// Waits until done() holds or kPatience has passed; false on the latter.
template <class Done>
bool AwaitOrGiveUp(Done done) {
    const auto giveUpAt = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUpAt) return false;
        std::this_thread::yield();
    }
    return true;
}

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
        const std::int32_t others = TwoProcessors() ? 1 : 1 - failing;
        EXPECT_EQ(finished.load(), others) << "half " << failing;
    }
}

struct PlaneCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    bool shared;
};

const PlaneCase kPlanes[] = {
    {"just too small to share", kWidth, kWholeHeight, false},
    {"one row", kWidth, 1, false},
    {"just large enough, a short last piece", kWidth, kSplitHeight, true},
    {"about a hundred pieces, a short last piece", 512, 100'003, true},
    {"rows wider than a piece, a piece a row", 1 << 20, 3, true},
    {"more rows of a piece each than pieces can be counted", 1 << 17, 70'000, true},
};

TEST(RowPieces, EveryRowIsPassedOnceInPiecesOfWholeRows) {
    for (const PlaneCase& plane : kPlanes) {
        std::vector<std::atomic<std::int32_t>> visits(static_cast<std::size_t>(plane.height));
        std::atomic<std::int32_t> calls{0};
        ForRowPieces(plane.width, plane.height,
                     [&](std::int32_t, std::int32_t firstRow, std::int32_t endRow) {
                         ++calls;
                         for (std::int32_t row = firstRow; row < endRow; ++row) ++visits[row];
                     });
        for (std::int32_t row = 0; row < plane.height; ++row) {
            ASSERT_EQ(visits[row].load(), 1) << plane.name << ", row " << row;
        }
        if (plane.shared && TwoProcessors()) {
            EXPECT_GT(calls.load(), 1) << plane.name;
        } else {
            EXPECT_EQ(calls.load(), 1) << plane.name;
        }
    }
}

// Each worker adds into a total of its own, unguarded: the sum is right only
// if a worker number always means one thread, the caller's for worker 0.
TEST(RowPieces, EachWorkerIsOneThreadAndWorkerZeroTheCaller) {
    constexpr std::int32_t kHeight = 20'000;
    std::array<std::int64_t, 2> rowSums{};
    std::array<std::thread::id, 2> threads{};
    std::atomic<bool> strayWorker{false};
    ForRowPieces(kWidth, kHeight,
                 [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                     if (worker != 0 && worker != 1) {
                         strayWorker = true;
                         return;
                     }
                     auto& thread = threads[static_cast<std::size_t>(worker)];
                     if (thread == std::thread::id{}) thread = std::this_thread::get_id();
                     if (thread != std::this_thread::get_id()) strayWorker = true;
                     for (std::int32_t row = firstRow; row < endRow; ++row) rowSums[worker] += row;
                 });
    EXPECT_FALSE(strayWorker.load());
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_NE(threads[1], std::this_thread::get_id());
    EXPECT_EQ(rowSums[0] + rowSums[1], std::int64_t{kHeight} * (kHeight - 1) / 2);
}

// Each thread streams through memory in one direction: the caller's rows are
// the top of the plane and the second thread's the bottom, however many of
// the pieces each took.
TEST(RowPieces, TheCallerTakesTheTopRowsAndTheSecondThreadTheBottomOnes) {
    constexpr std::int32_t kHeight = 20'000;
    std::array<std::vector<std::int32_t>, 2> rows;
    ForRowPieces(kWidth, kHeight,
                 [&](std::int32_t worker, std::int32_t firstRow, std::int32_t endRow) {
                     for (std::int32_t row = firstRow; row < endRow; ++row)
                         rows[worker].push_back(row);
                 });
    std::sort(rows[0].begin(), rows[0].end());
    std::sort(rows[1].begin(), rows[1].end());
    const auto meet = static_cast<std::int32_t>(rows[0].size());
    ASSERT_EQ(meet + static_cast<std::int32_t>(rows[1].size()), kHeight);
    for (std::int32_t row = 0; row < kHeight; ++row) {
        const std::int32_t got = row < meet ? rows[0][row] : rows[1][row - meet];
        ASSERT_EQ(got, row) << "the caller took rows 0.." << meet - 1;
    }
}

TEST(SharedPieces, AFailingPieceIsRethrownAfterEveryOtherPieceRan) {
    if (!TwoProcessors()) GTEST_SKIP() << "no second thread to share with";
    constexpr std::int32_t kPieces = 40;
    for (const std::int32_t failing : {0, 17, kPieces - 1}) {
        std::vector<std::atomic<std::int32_t>> runs(kPieces);
        auto piece = [&](std::int32_t, std::int32_t index) {
            ++runs[static_cast<std::size_t>(index)];
            if (index == failing) throw std::runtime_error("piece failed");
        };
        EXPECT_THROW(SharePiecesOf(kPieces, piece), std::runtime_error) << "piece " << failing;
        for (std::int32_t index = 0; index < kPieces; ++index) {
            EXPECT_EQ(runs[static_cast<std::size_t>(index)].load(), 1)
                << "failing " << failing << ", piece " << index;
        }
    }
}

TEST(SharedPieces, AFailureOnTheSecondThreadReachesTheCaller) {
    if (!TwoProcessors()) GTEST_SKIP() << "no second thread to share with";
    std::atomic<bool> secondCame{false};
    auto piece = [&](std::int32_t worker, std::int32_t) {
        if (worker == 1) {
            secondCame = true;
            throw std::runtime_error("the second thread's piece failed");
        }
        // Leaves pieces for the second thread until it has taken one.
        AwaitOrGiveUp([&] { return secondCame.load(); });
    };
    EXPECT_THROW(SharePiecesOf(8, piece), std::runtime_error);
    EXPECT_TRUE(secondCame.load());
}

// The second thread's first piece holds it until the caller has run every
// other piece: a caller that waited for the second thread before taking the
// next piece would leave it holding until it gave up.
TEST(SharedPieces, TheCallerTakesEveryFreePieceWhileTheSecondThreadIsHeldUp) {
    if (!TwoProcessors()) GTEST_SKIP() << "no second thread to share with";
    for (const std::int32_t pieces : {2, 3, 64}) {
        std::vector<std::atomic<std::int32_t>> runs(static_cast<std::size_t>(pieces));
        std::atomic<std::int32_t> callerDone{0};
        std::atomic<std::int32_t> secondTaken{0};
        std::atomic<bool> gaveUp{false};
        auto piece = [&](std::int32_t worker, std::int32_t index) {
            ++runs[static_cast<std::size_t>(index)];
            if (worker == 0) {
                ++callerDone;
                return;
            }
            if (secondTaken++ > 0) return;
            if (!AwaitOrGiveUp([&] { return callerDone + secondTaken == pieces; })) gaveUp = true;
        };
        EXPECT_TRUE(SharePiecesOf(pieces, piece)) << pieces << " pieces";
        EXPECT_FALSE(gaveUp.load()) << pieces << " pieces";
        for (std::int32_t index = 0; index < pieces; ++index) {
            EXPECT_EQ(runs[static_cast<std::size_t>(index)].load(), 1)
                << pieces << " pieces, piece " << index;
        }
    }
}

TEST(SharedPieces, KeptOnTheCallingThreadEveryPassIsOneCallThere) {
    KeepPassesOnCallingThread(true);
    std::vector<std::array<std::int32_t, 3>> rowCalls;
    std::vector<std::array<std::int32_t, 3>> halfCalls;
    std::atomic<bool> elsewhere{false};
    const std::thread::id caller = std::this_thread::get_id();
    ForRowPieces(kWidth, kSplitHeight,
                 [&](std::int32_t worker, std::int32_t first, std::int32_t end) {
                     if (std::this_thread::get_id() != caller) elsewhere = true;
                     rowCalls.push_back({worker, first, end});
                 });
    ForTwoHalves(kWidth, kSplitHeight,
                 [&](std::int32_t half, std::int32_t first, std::int32_t end) {
                     if (std::this_thread::get_id() != caller) elsewhere = true;
                     halfCalls.push_back({half, first, end});
                 });
    auto noPiece = [](std::int32_t, std::int32_t) {};
    const bool shared = SharePiecesOf(4, noPiece);
    KeepPassesOnCallingThread(false);

    EXPECT_FALSE(elsewhere.load());
    EXPECT_EQ(rowCalls, (std::vector<std::array<std::int32_t, 3>>{{0, 0, kSplitHeight}}));
    EXPECT_EQ(halfCalls, (std::vector<std::array<std::int32_t, 3>>{
                             {0, 0, kSplitHeight / 2}, {1, kSplitHeight / 2, kSplitHeight}}));
    EXPECT_FALSE(shared);
}

}  // namespace
