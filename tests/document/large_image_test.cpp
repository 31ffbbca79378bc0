// A picture large enough that the loader backs the grey plane's pages on the
// second thread and every pass and paint splits its rows over two threads:
// what the panes show is still exactly the planes the commands computed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "imaging/histogram.h"
#include "support/bmp_fixtures.h"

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
    // The right pane, with no result yet, white.
    EXPECT_EQ(SurfaceContent(RightSurface),
              std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight, 0xffffffffu));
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

// The rows of a large file are read in pieces by both threads: each row
// lands in its place whichever way up the file stores them, the filler of
// each row in none, and the bytes a cut file lacks are 0 from the cut on,
// however the pieces fall around it.
TEST_F(DocumentTest, ALargeFileLoadsInPiecesExactly) {
    constexpr std::int32_t kOddWidth = 1101;  // rows of 3,303 bytes and a filler byte
    const TestPlane picture = DistinctPicture(kOddWidth, kHeight);
    Open("top-down.bmp", WithFiller(TopDownBmp(picture), kOddWidth, kHeight, 0x5A));
    EXPECT_EQ(PlaneBytes(doc.m_pOriginal), picture.bytes);

    const Bytes whole = WithFiller(BottomUpBmp(picture), kOddWidth, kHeight, 0x5A);
    for (const std::size_t length : {whole.size(), whole.size() * 3 / 5 + 1}) {
        SCOPED_TRACE(testing::Message() << "the first " << length << " bytes");
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        Open("bottom-up.bmp", cut);
        EXPECT_EQ(PlaneBytes(doc.m_pOriginal),
                  ExpectedFromFile(cut, kPixelData, kOddWidth, kHeight));
    }
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
