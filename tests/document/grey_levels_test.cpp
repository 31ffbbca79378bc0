// The binarization commands keep the grey plane's levels for the next
// binarization of the same grey image: each still binarizes the grey plane
// as it stands, after another grey method, after another image of the same
// size, and without the room for the levels. The stretched grey commands
// keep their span for the same image, and still stretch the original as it
// stands.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/binarize.h"
#include "imaging/geometry.h"
#include "imaging/grey.h"

namespace {

constexpr std::int32_t kWidth = 37;
constexpr std::int32_t kHeight = 29;

struct Binarizing {
    std::int32_t id;
    std::int32_t (*form)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*, std::uint32_t*);
};

constexpr Binarizing kBinarizations[] = {{ID_BIN_BATCH, planes::BinarizeBatch},
                                         {ID_BIN_LOCAL, planes::BinarizeLocal},
                                         {ID_BIN_HYSTERESIS, planes::BinarizeHysteresis}};

// What the binarization makes of the grey plane as it stands, reading it alone.
std::vector<std::uint8_t> Binarized(const Binarizing& binarizing) {
    std::vector<std::uint8_t> binary(static_cast<std::size_t>(g_geometry.planeSize));
    EXPECT_EQ(binarizing.form(g_geometry, g_pGrey, binary.data(), nullptr), -1);
    return binary;
}

// The same picture with every byte turned over.
TestPlane Inverted(TestPlane picture) {
    for (std::uint8_t& byte : picture.bytes) byte = static_cast<std::uint8_t>(255 - byte);
    return picture;
}

}  // namespace

TEST_F(DocumentTest, BinarizationsFollowTheGreyPlaneAsItStands) {
    // Each command twice: the first writes the levels, the second reads them.
    const auto expectEachBinarizesTheGreyPlane = [&](const char* when) {
        for (const Binarizing& binarizing : kBinarizations) {
            for (const char* run : {"first", "second"}) {
                Run(binarizing.id);
                EXPECT_EQ(PlaneBytes(doc.m_pBinary), Binarized(binarizing))
                    << when << ", command " << binarizing.id << ", " << run << " run";
                EXPECT_EQ(SurfaceContent(RightSurface),
                          SurfacePixels(doc.m_pBinary, kWidth, kHeight))
                    << when << ", command " << binarizing.id << ", " << run << " run";
            }
        }
    };
    const TestPlane picture = DistinctPicture(kWidth, kHeight);
    Open("a.bmp", BottomUpBmp(picture));
    Run(ID_MONO);
    expectEachBinarizesTheGreyPlane("mono");
    const std::vector<std::uint8_t> afterMono = PlaneBytes(doc.m_pBinary);

    Run(ID_HLS);
    ASSERT_NE(Binarized(kBinarizations[2]), afterMono) << "the fixture cannot tell the greys apart";
    expectEachBinarizesTheGreyPlane("hls after mono");

    Open("b.bmp", BottomUpBmp(Inverted(picture)));
    Run(ID_HLS);
    expectEachBinarizesTheGreyPlane("hls of another picture of the same size");
    EXPECT_TRUE(host.messages.empty());
}

// Mono2 and HLS2 measure their span once for an image: again, after the
// other grey methods, and after another image, each gives what its planes
// form makes of the original as it stands.
TEST_F(DocumentTest, StretchedGreyCommandsFollowTheOriginalAsItStands) {
    struct Stretching {
        std::int32_t id;
        std::int32_t (*form)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*,
                             std::uint32_t*);
    };
    const Stretching stretchings[] = {{ID_MONO2, planes::GreyMono2}, {ID_HLS2, planes::GreyHls2}};
    const auto expectEachStretchesTheOriginal = [&](const char* when) {
        for (const std::int32_t other : {ID_MONO, ID_HLS2, ID_HLS, ID_MONO2}) {
            Run(other);
            for (const Stretching& stretching : stretchings) {
                std::vector<std::uint8_t> expected(static_cast<std::size_t>(g_geometry.planeSize));
                ASSERT_EQ(stretching.form(g_geometry, doc.m_pOriginal, expected.data(), nullptr),
                          -1);
                Run(stretching.id);
                EXPECT_EQ(PlaneBytes(g_pGrey), expected) << when << ", command " << stretching.id;
                EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(g_pGrey, kWidth, kHeight))
                    << when << ", command " << stretching.id;
            }
        }
    };
    const TestPlane picture = DistinctPicture(kWidth, kHeight);
    Open("a.bmp", BottomUpBmp(picture));
    expectEachStretchesTheOriginal("first picture");
    // Half as bright: another span.
    TestPlane dimmer = picture;
    for (std::uint8_t& byte : dimmer.bytes) byte = static_cast<std::uint8_t>(byte / 2);
    Open("b.bmp", BottomUpBmp(dimmer));
    expectEachStretchesTheOriginal("another picture of the same size");
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(DocumentTest, BinarizationWithoutRoomForTheLevelsReadsTheGreyPlane) {
    Open("a.bmp", BottomUpBmp(DistinctPicture(kWidth, kHeight)));
    Run(ID_MONO2);
    const std::int32_t planes = allocator.allocations;
    allocator.failAt = planes + 1;
    Run(ID_BIN_LOCAL);
    EXPECT_EQ(allocator.allocations, planes + 1);
    EXPECT_EQ(PlaneBytes(doc.m_pBinary), Binarized(kBinarizations[1]));
    // The next one asks again, and keeps them.
    Run(ID_BIN_HYSTERESIS);
    EXPECT_EQ(allocator.allocations, planes + 2);
    EXPECT_EQ(PlaneBytes(doc.m_pBinary), Binarized(kBinarizations[2]));
    Run(ID_BIN_BATCH);
    EXPECT_EQ(allocator.allocations, planes + 2);
    EXPECT_EQ(PlaneBytes(doc.m_pBinary), Binarized(kBinarizations[0]));
    EXPECT_TRUE(host.messages.empty());
    doc.FreePlanes();
    EXPECT_TRUE(allocator.held.empty());
}
