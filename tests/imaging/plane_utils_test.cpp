/*
 * Tests three plane helpers that take their geometry as arguments: CopyPlane, WhitenBorder and
 * CountBlackNeighbours. The first two return -1 when they have done their work and 0 when they
 * refuse, and the refusal tests share one table of bad arguments. Where stray writes matter, a
 * buffer is filled with a known value and compared whole, so that changed filler shows as well as
 * wrong pixels. Small images drawn as text, with # for black and a dot for white, cover the border
 * and neighbour rules.
 */
#include "imaging/plane_utils.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/plane_text.h"

namespace {

constexpr std::uint8_t kUntouched = 0xEE;

struct Layout {
    std::string_view name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerPixel;
    std::int32_t rowStride;

    // The 8 bytes past the last row belong to no row, so a write that runs over the end of the
    // plane shows up in the comparison and stays inside the buffer.
    std::size_t BufferSize() const {
        return static_cast<std::size_t>(rowStride) * static_cast<std::size_t>(height) + 8;
    }
    // The sum is formed in 32 bits before the cast, which is ample here: the largest plane, 1000
    // rows of 3301 bytes, has about 3.3 million bytes.
    std::size_t PixelStart(std::int32_t row, std::int32_t column) const {
        return static_cast<std::size_t>(row * rowStride + column * bytesPerPixel);
    }
};

// Bytes that differ from their neighbours, so a copy from the wrong place shows.
std::vector<std::uint8_t> CountingBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // Neighbours differ by 7 and the values repeat after 256 bytes. A stride of 3300 is 12 * 256 +
    // 228, so a copy taken from the row above or below still shows.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}

// --- CopyPlane ---------------------------------------------------------------

const Layout kCopyLayouts[] = {
    {"packed 4x3", 4, 3, 3, 12},
    {"one pixel", 1, 1, 3, 3},
    {"one column", 1, 5, 3, 3},
    {"one row", 6, 1, 3, 18},
    {"filler after each row", 3, 4, 3, 11},
    {"four-byte step", 3, 2, 4, 12},
    {"four-byte step with filler", 2, 3, 4, 10},
    // Planes of more than 2^20 pixels, whose pieces of rows both threads copy.
    {"large, packed", 1100, 1000, 3, 3300},
    {"large, filler after each row", 1100, 1000, 3, 3301},
};

TEST(CopyPlane, CopiesThreeBytesOfEveryPixelAndNothingElse) {
    for (const Layout& layout : kCopyLayouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<std::uint8_t> source = CountingBytes(layout.BufferSize());
        // Destination and expectation start out the same, so the filler, the fourth byte of a
        // 4-byte step and the 8 spare bytes must keep this value to pass.
        std::vector<std::uint8_t> destination(layout.BufferSize(), kUntouched);
        std::vector<std::uint8_t> expected(layout.BufferSize(), kUntouched);
        for (std::int32_t row = 0; row < layout.height; ++row) {
            for (std::int32_t column = 0; column < layout.width; ++column) {
                for (std::size_t byte = 0; byte < 3; ++byte) {
                    const std::size_t at = layout.PixelStart(row, column) + byte;
                    expected[at] = source[at];
                }
            }
        }

        EXPECT_EQ(CopyPlane(source.data(), destination.data(), layout.width, layout.height,
                            layout.bytesPerPixel, layout.rowStride),
                  -1);
        EXPECT_EQ(destination, expected);
        // The source was made from the same formula, so it can be generated again for this check
        // instead of being saved.
        EXPECT_EQ(source, CountingBytes(layout.BufferSize())) << "the source was written";
    }
}

// --- Refusals of CopyPlane and WhitenBorder ----------------------------------

struct Refusal {
    std::string_view name;
    bool nullSource;  // for WhitenBorder: the plane itself
    bool nullDestination;
    std::int32_t width;
    std::int32_t height;
    std::int32_t bytesPerPixel;
    std::int32_t rowStride;
};

// The valid call behind these is a 3 x 3 packed plane with a stride of 9. Every entry spoils one
// argument of it, so a missing check cannot hide behind another.
const Refusal kRefusals[] = {
    {"null source", true, false, 3, 3, 3, 9},
    {"null destination", false, true, 3, 3, 3, 9},
    {"width 0", false, false, 0, 3, 3, 9},
    {"height 0", false, false, 3, 0, 3, 9},
    {"bytesPerPixel 0", false, false, 3, 3, 0, 9},
    {"rowStride 0", false, false, 3, 3, 3, 0},
    {"negative width", false, false, -3, 3, 3, 9},
    {"negative height", false, false, 3, -1, 3, 9},
    {"negative bytesPerPixel", false, false, 3, 3, -3, 9},
    {"negative rowStride", false, false, 3, 3, 3, -9},
};

TEST(CopyPlane, RefusesWithoutWriting) {
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        // 27 bytes are the whole 3 x 3 plane at 3 bytes a pixel.
        const std::vector<std::uint8_t> source = CountingBytes(27);
        std::vector<std::uint8_t> destination(27, kUntouched);
        EXPECT_EQ(CopyPlane(refusal.nullSource ? nullptr : source.data(),
                            refusal.nullDestination ? nullptr : destination.data(), refusal.width,
                            refusal.height, refusal.bytesPerPixel, refusal.rowStride),
                  0);
        EXPECT_EQ(destination, std::vector<std::uint8_t>(27, kUntouched));
    }
}

TEST(WhitenBorder, RefusesWithoutWriting) {
    for (const Refusal& refusal : kRefusals) {
        // For WhitenBorder this entry is a valid call, which would return -1 and fail the test.
        if (refusal.nullDestination) continue;  // WhitenBorder has one plane
        SCOPED_TRACE(refusal.name);
        // Starts black so that a border whitened before the refusal would be seen.
        TestPlane plane = FilledPlane(3, 3, kBlack);
        EXPECT_EQ(WhitenBorder(refusal.nullSource ? nullptr : plane.data(), refusal.width,
                               refusal.height, refusal.bytesPerPixel, refusal.rowStride),
                  0);
        EXPECT_TRUE(PlanesEqual(FilledPlane(3, 3, kBlack), plane.data()));
    }
}

// --- WhitenBorder -----------------------------------------------------------

struct BorderCase {
    std::string_view name;
    TestPlane before;
    TestPlane after;
};

// In an image with one or two rows or columns, every pixel lies on the border and nothing stays
// black. From 3 x 3 on there is an interior, which must keep its pattern.
TEST(WhitenBorder, WhitensOutermostRowsAndColumnsOnly) {
    const BorderCase cases[] = {
        {"black 5x4", PlaneFromText({"#####", "#####", "#####", "#####"}),
         PlaneFromText({".....", ".###.", ".###.", "....."})},
        {"black 3x3 keeps its centre", PlaneFromText({"###", "###", "###"}),
         PlaneFromText({"...", ".#.", "..."})},
        {"2x2 is all border", PlaneFromText({"##", "##"}), PlaneFromText({"..", ".."})},
        {"one pixel", PlaneFromText({"#"}), PlaneFromText({"."})},
        {"one column", PlaneFromText({"#", "#", "#", "#"}), PlaneFromText({".", ".", ".", "."})},
        {"one row", PlaneFromText({"#####"}), PlaneFromText({"....."})},
        {"interior pattern untouched", PlaneFromText({"#..#", ".#..", "..#.", "#..#"}),
         PlaneFromText({"....", ".#..", "..#.", "...."})},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const and WhitenBorder works in place, so it gets a copy.
        TestPlane plane = c.before;
        EXPECT_EQ(WhitenBorder(plane.data(), plane.width, plane.height, 3, plane.width * 3), -1);
        EXPECT_TRUE(PlanesEqual(c.after, plane.data()));
    }
}

// A stride of 10 leaves one filler byte after the 9 bytes of a row, so row 1 starts at byte 10 and
// byte 9 must stay 7. Code that assumed packed rows would write there.
TEST(WhitenBorder, WritesAllThreeBytesAndLeavesFillerAlone) {
    const Layout layout{"3x3 with a filler byte a row", 3, 3, 3, 10};
    std::vector<std::uint8_t> plane(layout.BufferSize(), 7);
    std::vector<std::uint8_t> expected = plane;
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 3; ++column) {
            // The centre is the one pixel of a 3 x 3 image that is not on the border.
            if (row == 1 && column == 1) continue;
            for (std::size_t byte = 0; byte < 3; ++byte) {
                expected[layout.PixelStart(row, column) + byte] = kWhite;
            }
        }
    }
    EXPECT_EQ(WhitenBorder(plane.data(), 3, 3, 3, 10), -1);
    // Compares the whole vectors, which takes in the filler and the 8 spare bytes as well as the
    // pixels.
    EXPECT_EQ(plane, expected);
}

// --- CountBlackNeighbours ----------------------------------------------------

std::vector<std::int32_t> AllCounts(const TestPlane& plane) {
    // Collected row by row, the order in which CountCase lists its counts. The plane must be
    // packed, since the stride passed is width * 3.
    std::vector<std::int32_t> counts;
    for (std::int32_t row = 0; row < plane.height; ++row) {
        for (std::int32_t column = 0; column < plane.width; ++column) {
            counts.push_back(CountBlackNeighbours(plane.data(), plane.width, plane.height, 3,
                                                  plane.width * 3, row, column));
        }
    }
    return counts;
}

struct CountCase {
    std::string_view name;
    TestPlane plane;
    std::vector<std::int32_t> counts;  // row by row
};

// The pixel itself is not counted: a lone black pixel gives 0 at its own place and 1 at the eight
// around it. Places outside the image count as not black, which is why a corner of a black image
// has 3.
TEST(CountBlackNeighbours, CountsTheEightNeighboursInsideTheImage) {
    const CountCase cases[] = {
        {"black 4x4: corners 3, edges 5, inside 8",
         FilledPlane(4, 4, kBlack),
         {3, 5, 5, 3, 5, 8, 8, 5, 5, 8, 8, 5, 3, 5, 5, 3}},
        {"black 2x2", FilledPlane(2, 2, kBlack), {3, 3, 3, 3}},
        {"single black pixel",
         PlaneFromText({".....", ".....", "..#..", ".....", "....."}),
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {"black corner pixel", PlaneFromText({"#..", "...", "..."}), {0, 1, 0, 1, 1, 0, 0, 0, 0}},
        {"one black pixel", PlaneFromText({"#"}), {0}},
        {"one white pixel", PlaneFromText({"."}), {0}},
        {"black column", PlaneFromText({"#", "#", "#"}), {1, 2, 1}},
        {"black row", PlaneFromText({"####"}), {1, 2, 2, 1}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AllCounts(c.plane), c.counts);
    }
}

// The level is the byte at offset 2 of a pixel. Seen from the middle pixel, the left neighbour
// counts with just that byte black, and the right one does not although its other two bytes are
// black, so the count is 1.
TEST(CountBlackNeighbours, ReadsOnlyTheLevelByte) {
    TestPlane plane = FilledPlane(3, 1, kWhite);
    plane.bytes[0 * 3 + 2] = kBlack;  // left: only the level byte black
    plane.bytes[2 * 3 + 0] = kBlack;  // right: blue and green black, level white
    plane.bytes[2 * 3 + 1] = kBlack;
    EXPECT_EQ(CountBlackNeighbours(plane.data(), 3, 1, 3, 9, 0, 1), 1);
}

// The limits must come from the width and height, not from the stride. If the spare column and row
// were read, the pixel at row 1, column 1 would count 8 instead of 3, and the one at row 0, column
// 1 would count 5.
TEST(CountBlackNeighbours, NeverReadsPastTheImage) {
    // A 2x2 image inside a 3x3 black buffer: the spare column and row must
    // not count.
    TestPlane buffer = FilledPlane(3, 3, kBlack);
    const std::int32_t rowStride = 9;
    for (std::int32_t row = 0; row < 2; ++row) {
        for (std::int32_t column = 0; column < 2; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            EXPECT_EQ(CountBlackNeighbours(buffer.data(), 2, 2, 3, rowStride, row, column), 3);
        }
    }
}

}  // namespace
