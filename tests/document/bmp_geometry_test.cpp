/*
 * Checks the BMP size arithmetic at the edges of 32 bits, in accepted and refused pairs, and that
 * file offsets are computed in wider numbers.
 */
#include "document/bmp_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(BmpGeometry, AcceptsExactlyWhatFitsThirtyTwoBits) {
    // Plane rows are unpadded and file rows padded: 5 x 3 gives 15 and 16 bytes, and a plane of
    // 45. At width 46341 a row is 139023 bytes; 15446 rows fit, and one more makes 2147488281,
    // past INT32_MAX.
    const struct {
        std::int32_t width;
        std::int32_t height;
        bool fits;
        std::int32_t fileRowBytes;
        std::int32_t planeSize;
    } cases[] = {
        {1, 1, true, 4, 3},
        {4, -2, true, 12, 24},
        {5, 3, true, 16, 45},
        {0, INT32_MAX, true, 0, 0},
        {715827881, 0, true, 2147483644, 0},
        {715827882, 0, false, 0, 0},  // stride fits, the file row does not
        {715827883, 1, false, 0, 0},
        {-1, 1, false, 0, 0},
        {1, INT32_MIN, false, 0, 0},
        {1, INT32_MIN + 1, false, 0, 0},
        {1, 715827882, true, 4, 2147483646},
        {1, -715827882, true, 4, 2147483646},
        {1, 715827883, false, 0, 0},
        {46341, 15446, true, 139024, 2147349258},
        {46341, 15447, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::optional<BmpGeometry> g = ComputeBmpGeometry(c.width, c.height);
        ASSERT_EQ(g.has_value(), c.fits);
        // Refused sizes stop here, so the negation below never meets INT32_MIN.
        if (!g) continue;
        EXPECT_EQ(g->fileRowBytes, c.fileRowBytes);
        EXPECT_EQ(g->planeSize, c.planeSize);
        EXPECT_EQ(g->rowStride, c.width * 3);
        EXPECT_EQ(g->height, c.height < 0 ? -c.height : c.height);
    }
}

TEST(BmpGeometry, FileOffsetsAreExactAndUnsigned) {
    EXPECT_EQ(FileRowOffset(0xFFFFFFFFu, 1, 4), 0x100000003ull);
    EXPECT_EQ(FileRowOffset(54, INT32_MAX, INT32_MAX - 3), 54ull + 2147483647ull * 2147483644ull);
    EXPECT_EQ(CheckedSize(INT32_MAX, 1), INT32_MAX);
    // The product is 2^31, one too many; below, a negative factor is refused even though the
    // product is 0.
    EXPECT_EQ(CheckedSize(65536, 32768), std::nullopt);
    EXPECT_EQ(CheckedSize(-1, 0), std::nullopt);
    EXPECT_EQ(CheckedSize(0, INT64_MAX), 0);
}

}  // namespace
