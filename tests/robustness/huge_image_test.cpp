#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "robustness/robustness_fixture.h"

namespace {

// 144 MB a plane: four planes, two surfaces and the file's bytes take about
// 1.2 GB together.
constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;
constexpr long long kMemoryNeeded = 2LL << 30;

// Cells of 64 x 64 pixels, each with a dark 40 x 40 square of varying colour
// on one light colour. The squares cover less than half the picture, so the
// median grey level is the light one and a batch binarization makes exactly
// the squares black.
bool Dark(std::int32_t row, std::int32_t column) {
    return row % 64 >= 12 && row % 64 < 52 && column % 64 >= 12 && column % 64 < 52;
}

void PixelAt(std::int32_t row, std::int32_t column, std::uint8_t* bgr) {
    if (Dark(row, column)) {
        bgr[0] = static_cast<std::uint8_t>(20 + row % 16);
        bgr[1] = static_cast<std::uint8_t>(30 + column % 16);
        bgr[2] = 40;
    } else {
        bgr[0] = 200;
        bgr[1] = 210;
        bgr[2] = 220;
    }
}

// Rows of 24,000 bytes need no filler.
Bytes HugeBmp() {
    Bytes file = HeaderOnlyBmp(kWidth, kHeight);
    const std::size_t rowBytes = std::size_t{kWidth} * 3;
    file.resize(kPixelData + rowBytes * kHeight);
    for (std::int32_t fileRow = 0; fileRow < kHeight; ++fileRow) {
        std::uint8_t* out = file.data() + kPixelData + rowBytes * static_cast<std::size_t>(fileRow);
        for (std::int32_t column = 0; column < kWidth; ++column)
            PixelAt(kHeight - 1 - fileRow, column, out + column * 3);
    }
    return file;
}

bool OriginalIsThePicture(const std::uint8_t* plane) {
    std::uint8_t expected[3];
    for (std::int32_t row = 0; row < kHeight; ++row) {
        for (std::int32_t column = 0; column < kWidth; ++column) {
            PixelAt(row, column, expected);
            const std::uint8_t* p = plane + (std::size_t{kWidth} * row + column) * 3;
            if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2]) return false;
        }
    }
    return true;
}

std::int64_t CountBlack(const std::uint8_t* plane) {
    std::int64_t black = 0;
    for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight; ++i) black += plane[i * 3 + 2] == 0;
    return black;
}

// Every pixel black or white in all three bytes, and the right pane showing
// exactly that plane.
::testing::AssertionResult TwoLevelAndShown(const std::uint8_t* plane) {
    const std::uint32_t* shown = RightSurface.Bits();
    if (shown == nullptr) return ::testing::AssertionFailure() << "no right surface";
    for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight; ++i) {
        const std::uint8_t* p = plane + i * 3;
        if ((p[2] != 0 && p[2] != 255) || p[0] != p[2] || p[1] != p[2])
            return ::testing::AssertionFailure() << "pixel " << i << " is not two-level";
        if (shown[i] != (p[2] == 0 ? 0xff000000u : 0xffffffffu))
            return ::testing::AssertionFailure() << "pixel " << i << " is not shown";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RobustnessTest, HugeImageLoadsAndRunsTheChain) {
    const long long available =
        static_cast<long long>(::sysconf(_SC_AVPHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    if (available < kMemoryNeeded) GTEST_SKIP() << "less than 2 GiB of memory free";

    const std::string path = Open("huge.bmp", HugeBmp());
    ASSERT_TRUE(host.messages.empty());
    ASSERT_EQ(g_geometry.width, kWidth);
    ASSERT_EQ(g_geometry.height, kHeight);
    ASSERT_EQ(g_geometry.planeSize, kWidth * kHeight * 3);
    EXPECT_TRUE(OriginalIsThePicture(doc.m_pOriginal));

    Run(ID_HLS2);
    Run(ID_BIN_BATCH);
    ASSERT_TRUE(TwoLevelAndShown(doc.m_pBinary));
    std::int64_t squares = 0;
    for (std::int32_t row = 0; row < kHeight; ++row) {
        for (std::int32_t column = 0; column < kWidth; ++column) squares += Dark(row, column);
    }
    const std::int64_t binarized = CountBlack(doc.m_pBinary);
    EXPECT_EQ(binarized, squares);

    // One sweep takes the squares' outer layers.
    Run(ID_THIN);
    ASSERT_TRUE(TwoLevelAndShown(doc.m_pBinary));
    const std::int64_t thinned = CountBlack(doc.m_pBinary);
    EXPECT_LT(thinned, binarized);
    EXPECT_GT(thinned, 0);

    Run(ID_SHRINK);
    ASSERT_TRUE(TwoLevelAndShown(doc.m_pBinary));
    const std::int64_t shrunk = CountBlack(doc.m_pBinary);
    EXPECT_LT(shrunk, thinned);
    EXPECT_GT(shrunk, 0);

    Run(ID_EXPAND);
    ASSERT_TRUE(TwoLevelAndShown(doc.m_pBinary));
    const std::int64_t expanded = CountBlack(doc.m_pBinary);
    EXPECT_GT(expanded, shrunk);

    // After an expansion every black pixel has a black neighbour.
    Run(ID_DENOISE);
    ASSERT_TRUE(TwoLevelAndShown(doc.m_pBinary));
    EXPECT_EQ(CountBlack(doc.m_pBinary), expanded);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.titles.back(), path);
    EXPECT_EQ(host.waitDepth, 0);
}

}  // namespace
