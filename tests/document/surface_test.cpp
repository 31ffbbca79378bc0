/*
 * Checks the two global pixel surfaces, left and right, into which planes of three-byte pixels are
 * painted as 32-bit pixels. A rebuild makes a surface in the size of the current image geometry
 * and passes that size to the view, if there is one; painting then fills it, and release takes the
 * pixels away. The surfaces outlive a test, so the fixture releases both before and after each
 * one.
 */
#include "document/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/geometry.h"
#include "imaging/vector_path.h"
#include "support/plane_text.h"
#include "support/recording_host.h"

namespace {

class SurfaceTest : public ::testing::Test {
   protected:
    SurfaceTest() { ReleaseAllSurfaces(); }
    ~SurfaceTest() override { ReleaseAllSurfaces(); }

    RecordingView view;
};

// Copies the pixels out, so a later paint does not change them. The count comes from the shared
// g_surfaceGeometry, so the surface must have been made in that size.
std::vector<std::uint32_t> Pixels(const CSurface& surface) {
    return {surface.Bits(), surface.Bits() + g_surfaceGeometry.width * g_surfaceGeometry.height};
}

TEST_F(SurfaceTest, PaintTakesRedGreenBlueFromBytesTwoOneZero) {
    UseGeometry(2, 2);
    RebuildLeftSurface(&view);
    RebuildRightSurface(&view);
    const TestPlane plane = ColourPlane(2, 2, {10, 20, 30, 1, 2, 3, 255, 0, 128, 0, 0, 0});
    PaintLeftSurface(plane.data());
    // The first pixel's bytes 10, 20, 30 are blue, green, red: 0x0a, 0x14, 0x1e, below a top byte
    // of 0xff.
    EXPECT_EQ(Pixels(LeftSurface),
              (std::vector<std::uint32_t>{0xff1e140a, 0xff030201, 0xff8000ff, 0xff000000}));
    EXPECT_EQ(Pixels(RightSurface), std::vector<std::uint32_t>(4, 0xffffffff));
    PaintRightSurface(plane.data());
    EXPECT_EQ(Pixels(RightSurface), Pixels(LeftSurface));
}

// Long enough for the vector forms (eight pixels a step) and a remainder,
// with both forms where the processor has them; and large enough for the
// paint to take the upper and lower half of the rows at once.
TEST_F(SurfaceTest, EveryFormPaintsEveryPixelOfALongRun) {
    for (const auto& [width, height] : {std::pair{29, 3}, std::pair{1029, 1021}}) {
        UseGeometry(width, height);
        RebuildLeftSurface(&view);
        const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        std::vector<std::uint8_t> plane(pixels * 3);
        for (std::size_t at = 0; at < plane.size(); ++at) {
            // Neighbouring bytes of a pixel differ by 37, so swapped channels show: pixel 0 is 0,
            // 37, 74 and must paint as 0xff4a2500.
            plane[at] = static_cast<std::uint8_t>(at * 37 + at / 3);
        }
        for (const VectorPath path : {VectorPath::kPlain, VectorPath::kAvx2}) {
            SetVectorPath(path);
            // Cleared so that one form cannot pass on pixels the other left; 0 is never an
            // expected value, since those have a top byte of 0xff.
            std::fill_n(LeftSurface.Bits(), pixels, 0u);
            PaintLeftSurface(plane.data());
            for (std::size_t i = 0; i < pixels; ++i) {
                const std::uint32_t expected = 0xff000000u | std::uint32_t{plane[3 * i + 2]} << 16 |
                                               std::uint32_t{plane[3 * i + 1]} << 8 | plane[3 * i];
                ASSERT_EQ(LeftSurface.Bits()[i], expected)
                    << width << "x" << height << ", pixel " << i;
            }
        }
    }
    SetVectorPath(BestVectorPath());
}

TEST_F(SurfaceTest, RebuildsTakeTheImageSizeAndGiveItToTheView) {
    UseGeometry(3, 2);
    RebuildLeftSurface(&view);
    RebuildRightSurface(&view);
    EXPECT_EQ(g_surfaceGeometry.width, 3);
    EXPECT_EQ(g_surfaceGeometry.height, 2);
    EXPECT_EQ(g_surfaceGeometry.rowStride, 9);
    EXPECT_EQ(g_surfaceGeometry.pixelStride, 3);
    UseGeometry(5, 1);
    // A null view is allowed and gets no size, so four rebuilds leave three entries.
    RebuildLeftSurface(nullptr);
    RebuildRightSurface(&view);
    EXPECT_EQ(Pixels(RightSurface), std::vector<std::uint32_t>(5, 0xffffffff));
    EXPECT_EQ(view.scrollSizes,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}, {3, 2}, {5, 1}}));
}

TEST_F(SurfaceTest, ReleaseIsOnceAndPaintingAnAbsentSurfaceDoesNothing) {
    const TestPlane plane = FilledPlane(2, 1, 9);
    UseGeometry(2, 1);
    PaintLeftSurface(plane.data());
    EXPECT_FALSE(LeftSurface.Exists());
    RebuildLeftSurface(&view);
    EXPECT_TRUE(LeftSurface.Exists());
    ReleaseSurface(LeftSurface);
    ReleaseSurface(LeftSurface);
    EXPECT_FALSE(LeftSurface.Exists());
    EXPECT_EQ(LeftSurface.Bits(), nullptr);
    PaintLeftSurface(plane.data());
    EXPECT_EQ(LeftSurface.Bits(), nullptr);
}

// An operation paints into the right surface in its own pass only where the
// surface has the plane's size and layout; anywhere else the document paints
// the plane after it.
TEST_F(SurfaceTest, OperationsPaintTheRightSurfaceOnlyInTheGeometryItWasMadeFor) {
    EXPECT_EQ(RightSurfaceBitsFor(g_geometry), nullptr) << "no surface";
    UseGeometry(4, 3);
    RebuildLeftSurface(&view);
    RebuildRightSurface(&view);
    const ImageGeometry made = g_geometry;
    EXPECT_EQ(RightSurfaceBitsFor(made), RightSurface.Bits());
    // Rules out that the comparison above passed with null on both sides.
    ASSERT_NE(RightSurface.Bits(), nullptr);
    // The surface was made for 4 x 3 with 3 bytes a pixel and 12 a row. The last two cases keep
    // its width and height and differ in layout alone, and must still be refused.
    const struct {
        const char* name;
        ImageGeometry geometry;
    } others[] = {
        {"narrower", {3, 3, 3, 9, 27}},
        {"lower", {4, 2, 3, 12, 24}},
        {"four-byte pixels", {4, 3, 4, 16, 48}},
        {"row filler", {4, 3, 3, 16, 48}},
    };
    for (const auto& other : others) {
        EXPECT_EQ(RightSurfaceBitsFor(other.geometry), nullptr) << other.name;
    }
    ReleaseSurface(RightSurface);
    EXPECT_EQ(RightSurfaceBitsFor(made), nullptr) << "released";
}

TEST_F(SurfaceTest, AnImageOfNoAreaGivesSurfacesWithoutPixels) {
    UseGeometry(0, 4);
    RebuildLeftSurface(&view);
    RebuildRightSurface(&view);
    // With no pixels there is nothing to read, so a null plane is accepted. Null bits do not mean
    // an absent surface either: Exists() is true below.
    PaintLeftSurface(nullptr);
    EXPECT_TRUE(LeftSurface.Exists());
    EXPECT_TRUE(RightSurface.Exists());
    EXPECT_EQ(RightSurface.Bits(), nullptr);
}

}  // namespace
