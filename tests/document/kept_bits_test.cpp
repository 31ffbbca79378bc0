// The shape commands judge the binary plane's black pixels from the bits
// that the binarization, the shape command or the thinning before them
// kept: each, and each thinning among them, still gives what its planes
// form makes of the binary plane as it stands, after each binarization,
// after a shape command, after a thinning, and without the room for the
// bits.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/document_fixture.h"
#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "imaging/shape.h"
#include "imaging/thinning.h"

namespace {

// Two whole words of bits a row and part of a third.
constexpr std::int32_t kWidth = 151;
constexpr std::int32_t kHeight = 23;

struct Shaping {
    std::int32_t id;
    std::int32_t (*form)(const ImageGeometry&, const std::uint8_t*, std::uint8_t*);
};

// Each after each other one, and each after itself.
constexpr Shaping kShapings[] = {
    {ID_DENOISE, planes::RemoveNoise}, {ID_EXPAND, planes::Expand},
    {ID_SHRINK, planes::Shrink},       {ID_SHRINK, planes::Shrink},
    {ID_DENOISE, planes::RemoveNoise}, {ID_EXPAND, planes::Expand},
    {ID_EXPAND, planes::Expand},
};

}  // namespace

class KeptBitsTest : public DocumentTest {
   protected:
    // Runs each shape command in turn, each expected to leave in both planes
    // and in the right pane what its planes form makes of the binary plane
    // as the command found it.
    void ExpectShapesFollowThePlane(const std::string& when) {
        for (const Shaping& shaping : kShapings) {
            const std::vector<std::uint8_t> before = PlaneBytes(doc.m_pBinary);
            std::vector<std::uint8_t> expected(before.size());
            ASSERT_EQ(shaping.form(g_geometry, before.data(), expected.data()), -1);
            Run(shaping.id);
            EXPECT_EQ(PlaneBytes(doc.m_pWork), expected) << when << ", command " << shaping.id;
            EXPECT_EQ(PlaneBytes(doc.m_pBinary), expected) << when << ", command " << shaping.id;
            EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(expected.data(), kWidth, kHeight))
                << when << ", command " << shaping.id;
        }
    }

    // The one-sweep thinning, expected to leave in the binary plane, the
    // work plane and the right pane what its planes form leaves.
    void ExpectThinningFollowsThePlane(const std::string& when) {
        std::vector<std::uint8_t> first = PlaneBytes(doc.m_pBinary);
        std::vector<std::uint8_t> second(first.size());
        ASSERT_EQ(planes::ThinIntoBoth(g_geometry, first.data(), second.data()), -1);
        Run(ID_THIN);
        EXPECT_EQ(PlaneBytes(doc.m_pBinary), first) << when;
        EXPECT_EQ(PlaneBytes(doc.m_pWork), second) << when;
        EXPECT_EQ(SurfaceContent(RightSurface), SurfacePixels(second.data(), kWidth, kHeight))
            << when;
    }
};

TEST_F(KeptBitsTest, CommandsFollowTheBinaryPlaneAsItStands) {
    Open("a.bmp", BottomUpBmp(DistinctPicture(kWidth, kHeight)));
    Run(ID_HLS2);
    for (const std::int32_t binarization : {ID_BIN_BATCH, ID_BIN_LOCAL, ID_BIN_HYSTERESIS}) {
        const std::string when = "binarization " + std::to_string(binarization);
        Run(binarization);
        ExpectThinningFollowsThePlane(when + ", thinned");
        ExpectShapesFollowThePlane(when + ", thinned");
        ExpectThinningFollowsThePlane(when + ", shaped and thinned");
        ExpectThinningFollowsThePlane(when + ", thinned twice");
        Run(ID_DENOISE);
        ExpectThinningFollowsThePlane(when + ", noise removed and thinned");
        Run(ID_THIN2);
        ExpectShapesFollowThePlane(when + ", thinned until stable");
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(KeptBitsTest, WithoutRoomForTheBitsShapeCommandsReadThePlane) {
    Open("a.bmp", BottomUpBmp(DistinctPicture(kWidth, kHeight)));
    Run(ID_MONO);
    const std::int32_t planes = allocator.allocations;
    // The grey levels, then the bits and their spare block.
    allocator.failAt = planes + 2;
    Run(ID_BIN_LOCAL);
    EXPECT_EQ(allocator.allocations, planes + 3);
    ExpectShapesFollowThePlane("no bits");
    // The next binarization asks again, and keeps them.
    Run(ID_BIN_BATCH);
    EXPECT_EQ(allocator.allocations, planes + 4);
    ExpectShapesFollowThePlane("bits");
    Run(ID_BIN_HYSTERESIS);
    EXPECT_EQ(allocator.allocations, planes + 4);
    ExpectShapesFollowThePlane("bits again");
    EXPECT_TRUE(host.messages.empty());
    doc.FreePlanes();
    EXPECT_TRUE(allocator.held.empty());
}
