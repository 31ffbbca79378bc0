// The reductions of the comparison sheet keep what a tile shows: a line one
// pixel wide survives a two-level reduction at any offset, angle and factor,
// and a reduced grey or colour tile is the block mean, worked here by hand.
#include "cli/plane_tiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/plane_text.h"

namespace {

ImageGeometry GeometryOf(const TestPlane& plane) {
    return ImageGeometry{plane.width, plane.height, 3, plane.width * 3,
                         plane.width * plane.height * 3};
}

// A white plane with a black line one pixel wide from (row0, column0) to
// (row1, column1), as a line is drawn on a raster: one pixel per step along
// its longer axis.
TestPlane LinePlane(std::int32_t size, std::int32_t row0, std::int32_t column0, std::int32_t row1,
                    std::int32_t column1) {
    TestPlane plane = FilledPlane(size, size, kWhite);
    const std::int32_t steps = std::max(std::abs(row1 - row0), std::abs(column1 - column0));
    for (std::int32_t i = 0; i <= steps; ++i) {
        const std::int32_t row = row0 + (steps == 0 ? 0 : (row1 - row0) * i / steps);
        const std::int32_t column = column0 + (steps == 0 ? 0 : (column1 - column0) * i / steps);
        const std::size_t at = (static_cast<std::size_t>(row) * size + column) * 3;
        plane.bytes[at] = plane.bytes[at + 1] = plane.bytes[at + 2] = kBlack;
    }
    return plane;
}

// Every reduced pixel is black exactly when its block holds a black pixel of
// the plane; the first one that is not, or "".
std::string CheckDarkest(const CCanvas& tile, const TestPlane& plane, std::int32_t scale) {
    for (std::int32_t y = 0; y < CeilDiv(plane.height, scale); ++y) {
        for (std::int32_t x = 0; x < CeilDiv(plane.width, scale); ++x) {
            bool black = false;
            for (std::int32_t row = y * scale; row < std::min(plane.height, (y + 1) * scale);
                 ++row) {
                for (std::int32_t column = x * scale;
                     column < std::min(plane.width, (x + 1) * scale); ++column)
                    black = black || plane.Level(row, column) == kBlack;
            }
            const Rgb expected = black ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
            if (tile.At(x, y) != expected)
                return "tile pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return "";
}

// Horizontal, vertical, both diagonals and the slopes between them, each
// shifted by every offset a block of the largest factor can take.
TEST(PlaneTiles, OnePixelLinesSurviveEveryReduction) {
    constexpr std::int32_t kSize = 40;
    struct Angle {
        const char* name;
        std::int32_t rowStep;
        std::int32_t columnStep;
    };
    const Angle angles[] = {
        {"horizontal", 0, 1},        {"vertical", 1, 0},        {"diagonal", 1, 1},
        {"anti-diagonal", 1, -1},    {"shallow", 1, 3},         {"steep", 3, 1},
        {"shallow, falling", -1, 3}, {"steep, falling", -3, 1},
    };
    for (const Angle& angle : angles) {
        for (std::int32_t offset = 0; offset < 9; ++offset) {
            // Through (centre, centre), reach steps to either side.
            const std::int32_t centre = 15 + offset;
            const std::int32_t reach = 4;
            const TestPlane plane =
                LinePlane(kSize, centre - angle.rowStep * reach, centre - angle.columnStep * reach,
                          centre + angle.rowStep * reach, centre + angle.columnStep * reach);
            for (std::int32_t scale = 2; scale <= 9; ++scale) {
                SCOPED_TRACE(testing::Message()
                             << angle.name << ", offset " << offset << ", 1/" << scale);
                CCanvas tile(CeilDiv(kSize, scale), CeilDiv(kSize, scale), Rgb{7, 7, 7});
                DrawReduced(tile, 0, 0, plane.data(), GeometryOf(plane), scale, BlockRule::Darkest);
                EXPECT_EQ(CheckDarkest(tile, plane, scale), "");
            }
        }
    }
}

// A 5 x 3 grey plane at 1/2: blocks of 4, 2 (right edge), 2 (bottom edge)
// and 1 pixels. Means: (10 + 20 + 30 + 41) / 4 = 25.25 -> 25;
// (1 + 2) / 2 = 1.5 -> 2; (100 + 0 + 0 + 1) / 4 = 25.25 -> 25;
// (7 + 8) / 2 = 7.5 -> 8; (5 + 250) / 2 = 127.5 -> 128; 255 alone.
TEST(PlaneTiles, BlockMeanRoundsHalvesUp) {
    // clang-format off
    const TestPlane plane = GreyPlane(5, 3, {
        10, 20,   100, 0,   1,
        30, 41,   0,   1,   2,
        7,  8,    5,   250, 255,
    });
    // clang-format on
    CCanvas tile(3, 2, Rgb{7, 7, 7});
    DrawReduced(tile, 0, 0, plane.data(), GeometryOf(plane), 2, BlockRule::Mean);
    const std::uint8_t expected[2][3] = {{25, 25, 2}, {8, 128, 255}};
    for (std::int32_t y = 0; y < 2; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            const std::uint8_t level = expected[y][x];
            EXPECT_EQ(tile.At(x, y), (Rgb{level, level, level})) << "(" << x << ", " << y << ")";
        }
    }
}

// Each byte on its own: red, green and blue keep their own means.
TEST(PlaneTiles, BlockMeanTakesEachColourOnItsOwn) {
    const TestPlane plane = ColourPlane(2, 1, {0, 10, 255, 1, 20, 0});  // blue, green, red
    CCanvas tile(1, 1, Rgb{});
    DrawReduced(tile, 0, 0, plane.data(), GeometryOf(plane), 2, BlockRule::Mean);
    EXPECT_EQ(tile.At(0, 0), (Rgb{128, 15, 1}));
}

TEST(PlaneTiles, EnlargedRegionRepeatsEachPixel) {
    const TestPlane plane = PlaneFromText({"#..", ".#.", "..#"});
    CCanvas tile(4, 4, Rgb{7, 7, 7});
    DrawEnlarged(tile, 0, 0, plane.data(), GeometryOf(plane), PictureRegion{1, 1, 2, 2}, 2);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            const bool black = (x < 2) == (y < 2);  // (1, 1) and (2, 2) of the plane
            EXPECT_EQ(tile.At(x, y), black ? (Rgb{0, 0, 0}) : (Rgb{255, 255, 255}))
                << "(" << x << ", " << y << ")";
        }
    }
}

}  // namespace
