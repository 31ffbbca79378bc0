// A picture large enough that the loader backs the grey plane's pages on the
// second thread and every pass and paint splits its rows over two threads:
// what the panes show is still exactly the planes the commands computed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "imaging/histogram.h"

namespace {

// Above a megapixel, and above 2 MiB a plane.
constexpr std::int32_t kWidth = 1100;
constexpr std::int32_t kHeight = 1000;

TEST_F(DocumentTest, AMegapixelPictureShowsWhatEveryCommandComputed) {
    const TestPlane picture = DistinctPicture(kWidth, kHeight);
    Open("large.bmp", BottomUpBmp(picture));
    ASSERT_EQ(g_geometry.width, kWidth);
    EXPECT_EQ(PlaneBytes(doc.m_pOriginal), picture.bytes);
    EXPECT_EQ(SurfaceContent(LeftSurface), SurfacePixels(picture.data(), kWidth, kHeight));
    // The grey and binarize commands paint the right pane in the pass that
    // writes their plane, each piece of rows painted by the thread that wrote it.
    ASSERT_NE(RightSurfaceBitsFor(g_geometry), nullptr);

    // The mean of the three bytes, rounded down, in all three.
    Run(ID_MONO);
    const std::vector<std::uint8_t> grey = PlaneBytes(g_pGrey);
    bool monoExact = true;
    for (std::size_t at = 0; at < picture.bytes.size(); at += 3) {
        const auto level = static_cast<std::uint8_t>(
            (picture.bytes[at] + picture.bytes[at + 1] + picture.bytes[at + 2]) / 3);
        monoExact =
            monoExact && grey[at] == level && grey[at + 1] == level && grey[at + 2] == level;
    }
    EXPECT_TRUE(monoExact);
    EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(g_pGrey, kWidth, kHeight));
    const LuminanceHistogram histogram = ComputeLuminanceHistogram(
        g_pGrey, kWidth, kHeight, g_geometry.bytesPerPixel, g_geometry.rowStride);
    std::int64_t counted = 0;
    for (const std::int32_t count : histogram.counts) counted += count;
    EXPECT_EQ(counted, std::int64_t{kWidth} * kHeight);

    for (const std::int32_t method : {ID_MONO2, ID_HLS, ID_HLS2}) {
        Run(method);
        EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(g_pGrey, kWidth, kHeight)) << method;
    }
    for (const std::int32_t command : {ID_BIN_BATCH, ID_BIN_LOCAL, ID_BIN_HYSTERESIS, ID_THIN,
                                       ID_SHRINK, ID_EXPAND, ID_DENOISE, ID_THIN2}) {
        Run(command);
        EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(doc.m_pBinary, kWidth, kHeight))
            << command;
    }
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
