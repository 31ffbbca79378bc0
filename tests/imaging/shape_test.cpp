/*
 * Checks the three neighbourhood operations against small planes drawn as text, with results
 * worked out pixel by pixel. In the expected planes a pixel's eight neighbours decide: Shrink
 * gives black where all eight are black, Expand where at least one is, and RemoveNoise copies the
 * pixel where at least one is and writes white elsewhere. One table of operations drives both the
 * picture cases and the refusals. The operations receive plane pointers but no size, so
 * UseGeometry has to run before each call.
 */
#include "imaging/shape.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "support/plane_text.h"
#include "two_plane_refusals.h"

namespace {

// Destinations start out filled with this, so a pixel an operation skips matches neither expected
// level and fails the comparison.
constexpr std::uint8_t kScratch = 0x5A;  // neither black nor white

using Operation = std::int32_t (*)(const std::uint8_t*, std::uint8_t*);

// The order is tied to ShapeCase::expected, which is read with the same index; a new operation
// needs an entry in both, and both array sizes raised.
const std::array<std::pair<std::string_view, Operation>, 3> kOperations{{
    {"Shrink", &Shrink},
    {"Expand", &Expand},
    {"RemoveNoise", &RemoveNoise},
}};

struct ShapeCase {
    // A view is enough because the names are string literals, which outlive the returned vector.
    std::string_view name;
    TestPlane source;
    std::array<TestPlane, 3> expected;  // Shrink, Expand, RemoveNoise
};

std::vector<ShapeCase> ShapeCases() {
    const TestPlane dot = PlaneFromText({".....", ".....", "..#..", ".....", "....."});
    // The white centre has eight black neighbours, so Shrink turns it black while the ring itself
    // goes: the pixel's own level does not count.
    const TestPlane ring = PlaneFromText(
        {".......", ".......", "..###..", "..#.#..", "..###..", ".......", "......."});
    // Only columns 3 to 5 of the middle row have eight black neighbours, which leaves three pixels
    // after Shrink.
    const TestPlane bar = PlaneFromText({".........", ".........", "..#####..", "..#####..",
                                         "..#####..", ".........", "........."});
    // With two rows, every black pixel has a white neighbour above or below, so Shrink leaves
    // nothing.
    const TestPlane band =
        PlaneFromText({"......", "......", ".####.", ".####.", "......", "......"});
    // The first two dots touch diagonally and keep each other; the last is two rows below the
    // second, so RemoveNoise drops it.
    const TestPlane corners = PlaneFromText({".....", ".#...", "..#..", ".....", "...#."});
    // Places outside the image do not count as black: the 4x4 image loses its border to Shrink,
    // and the 1x1 black image comes out white even from Expand.
    return {
        {"single black pixel",
         dot,
         {FilledPlane(5, 5, kWhite), PlaneFromText({".....", ".###.", ".#.#.", ".###.", "....."}),
          FilledPlane(5, 5, kWhite)}},
        {"ring of eight",
         ring,
         {PlaneFromText(
              {".......", ".......", ".......", "...#...", ".......", ".......", "......."}),
          PlaneFromText(
              {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}),
          ring}},
        {"bar 3x5",
         bar,
         {PlaneFromText({".........", ".........", ".........", "...###...", ".........",
                         ".........", "........."}),
          PlaneFromText({".........", ".#######.", ".#######.", ".#######.", ".#######.",
                         ".#######.", "........."}),
          bar}},
        {"band two pixels wide",
         band,
         {FilledPlane(6, 6, kWhite),
          PlaneFromText({"......", "######", "######", "######", "######", "......"}), band}},
        {"black 4x4 image",
         FilledPlane(4, 4, kBlack),
         {PlaneFromText({"....", ".##.", ".##.", "...."}), FilledPlane(4, 4, kBlack),
          FilledPlane(4, 4, kBlack)}},
        {"black 1x1 image",
         FilledPlane(1, 1, kBlack),
         {FilledPlane(1, 1, kWhite), FilledPlane(1, 1, kWhite), FilledPlane(1, 1, kWhite)}},
        {"white 1x1 image",
         FilledPlane(1, 1, kWhite),
         {FilledPlane(1, 1, kWhite), FilledPlane(1, 1, kWhite), FilledPlane(1, 1, kWhite)}},
        {"black column one pixel wide",
         FilledPlane(1, 4, kBlack),
         {FilledPlane(1, 4, kWhite), FilledPlane(1, 4, kBlack), FilledPlane(1, 4, kBlack)}},
        {"row one pixel high with a dot",
         PlaneFromText({"..#.#...#"}),
         {PlaneFromText({"........."}), PlaneFromText({".#.#.#.#."}),
          PlaneFromText({"........."})}},
        {"corner touch stays, a dot two away goes",
         corners,
         {FilledPlane(5, 5, kWhite), PlaneFromText({"###..", "####.", "####.", ".####", "..#.#"}),
          PlaneFromText({".....", ".#...", "..#..", ".....", "....."})}},
        {"black corner pixel grows inside the image",
         PlaneFromText({"#..", "...", "..."}),
         {FilledPlane(3, 3, kWhite), PlaneFromText({".#.", "##.", "..."}),
          FilledPlane(3, 3, kWhite)}},
    };
}

TEST(NeighbourhoodOperations, WriteEveryPixelAndKeepTheSource) {
    for (const ShapeCase& c : ShapeCases()) {
        UseGeometry(c.source.width, c.source.height);
        for (std::size_t i = 0; i < kOperations.size(); ++i) {
            SCOPED_TRACE(testing::Message() << kOperations[i].first << ": " << c.name);
            // Each operation gets its own copy, leaving c.source untouched as the reference for
            // the last check.
            const TestPlane source = c.source;
            TestPlane destination = FilledPlane(c.source.width, c.source.height, kScratch);
            EXPECT_EQ(kOperations[i].second(source.data(), destination.data()), -1);
            EXPECT_TRUE(PlanesEqual(c.expected[i], destination.data()));
            EXPECT_TRUE(PlanesEqual(c.source, source.data())) << "the source changed";
        }
    }
}

TEST(RemoveNoise, CopiesTheSourcePixelWhereABlackNeighbourExists) {
    // Levels row by row; the 200 by the black pixel is kept, the lone 90 and
    // the lone black pixel become white.
    const TestPlane source =
        GreyPlane(4, 3, {0, 200, 255, 90, 255, 255, 255, 255, 255, 0, 255, 255});
    // The 0 at the upper left goes although 200 lies beside it, since a grey neighbour is not a
    // black one.
    const TestPlane expected =
        GreyPlane(4, 3, {255, 200, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255});
    UseGeometry(4, 3);
    TestPlane destination = FilledPlane(4, 3, kScratch);
    EXPECT_EQ(RemoveNoise(source.data(), destination.data()), -1);
    EXPECT_TRUE(PlanesEqual(expected, destination.data()));
}

TEST(NeighbourhoodOperations, RefuseWithoutChangingEitherPlane) {
    for (const auto& [operationName, operation] : kOperations) {
        SCOPED_TRACE(operationName);
        ExpectRefusalsChangeNothing(operation);
    }
}

}  // namespace
