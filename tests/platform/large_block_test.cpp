#include "platform/large_block.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

bool HugePageAligned(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) % (2 * kMiB) == 0;
}

// A reload at the same size takes back the blocks just freed, each one once,
// whatever order they were freed in.
TEST(LargeBlock, FreedBlocksComeBackForTheSameSize) {
    std::uint8_t* first = AllocateLargeBlock(36 * kMiB);
    std::uint8_t* second = AllocateLargeBlock(36 * kMiB);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(HugePageAligned(first));
    std::memset(first, 1, 36 * kMiB);
    FreeLargeBlock(second);
    FreeLargeBlock(first);

    // 35.5 MiB rounds up to the same 36 MiB of whole huge pages.
    std::uint8_t* again = AllocateLargeBlock(35 * kMiB + kMiB / 2);
    std::uint8_t* againToo = AllocateLargeBlock(36 * kMiB);
    EXPECT_TRUE((again == first && againToo == second) || (again == second && againToo == first));
    std::memset(again, 2, 35 * kMiB + kMiB / 2);
    std::memset(againToo, 3, 36 * kMiB);
    FreeLargeBlock(again);
    FreeLargeBlock(againToo);
}

// Four planes, two surfaces and the bit sets of a thinning until stable, all
// freed, come back for the same sizes as they were: none is pushed out, and
// each still holds what it held (fresh pages would read 0).
TEST(LargeBlock, AnImagesBlocksAndItsThinningsAreAllKept) {
    ReleaseKeptLargeBlocks();
    const std::size_t sizes[] = {36 * kMiB, 36 * kMiB, 36 * kMiB, 36 * kMiB,
                                 48 * kMiB, 48 * kMiB, 6 * kMiB};
    std::vector<std::uint8_t*> blocks;
    for (const std::size_t size : sizes) {
        blocks.push_back(AllocateLargeBlock(size));
        ASSERT_NE(blocks.back(), nullptr);
        blocks.back()[0] = 1;
    }
    for (std::uint8_t* block : blocks) FreeLargeBlock(block);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = AllocateLargeBlock(sizes[i]);
        ASSERT_NE(blocks[i], nullptr);
        EXPECT_EQ(blocks[i][0], 1) << sizes[i] / kMiB << " MiB";
    }
    for (std::uint8_t* block : blocks) FreeLargeBlock(block);
    ReleaseKeptLargeBlocks();
}

// Blocks of another size are not handed out for it; the new block is whole.
TEST(LargeBlock, ABlockOfAnotherSizeIsFreshAndWhole) {
    std::uint8_t* small = AllocateLargeBlock(4 * kMiB);
    ASSERT_NE(small, nullptr);
    FreeLargeBlock(small);
    std::uint8_t* large = AllocateLargeBlock(10 * kMiB);
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(HugePageAligned(large));
    std::memset(large, 4, 10 * kMiB);  // ASan reports it if the block were the 4 MiB one
    FreeLargeBlock(large);
}

TEST(LargeBlock, SmallAndEmptyBlocksComeFromTheHeap) {
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, 2 * kMiB - 1}) {
        std::uint8_t* block = AllocateLargeBlock(bytes);
        ASSERT_NE(block, nullptr) << bytes;
        std::memset(block, 5, bytes);
        FreeLargeBlock(block);
    }
    FreeLargeBlock(nullptr);
}

TEST(LargeBlock, ImpossibleSizesGiveNull) {
    EXPECT_EQ(AllocateLargeBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(AllocateLargeBlock(SIZE_MAX - kMiB), nullptr);
}

}  // namespace

// Every piece runs once while the block's pages are written; a failure of a
// piece reaches the caller after the second thread has ended.
TEST(LargeBlock, PagesAreBackedWhileThePiecesRun) {
    constexpr std::size_t kBytes = std::size_t{6} << 20;
    std::uint8_t* block = AllocateLargeBlock(kBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, kBytes);
    constexpr std::int32_t kPieces = 40;
    std::array<std::atomic<int>, kPieces> runs{};
    BackPagesDuring(block, kBytes, kPieces, [&](std::int32_t piece) { ++runs[piece]; });
    for (std::int32_t piece = 0; piece < kPieces; ++piece) {
        EXPECT_EQ(runs[piece].load(), 1) << "piece " << piece;
    }
    for (std::size_t at = 0; at < kBytes; at += 4096) ASSERT_EQ(block[at], 0) << "byte " << at;
    EXPECT_EQ(block[kBytes - 1], 0x5A);
    EXPECT_THROW(BackPagesDuring(block, kBytes, kPieces,
                                 [](std::int32_t piece) {
                                     if (piece == 7) throw std::runtime_error("read failed");
                                 }),
                 std::runtime_error);
    FreeLargeBlock(block);
}
