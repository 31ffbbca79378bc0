/*
 * Feeds the loader one header per row of a table of widths and heights, at and just past the
 * largest sizes it accepts, and checks the outcome named there. Each round first loads the known
 * picture, so a refusal can be told from an accepted load by what is left in the document.
 * Outcomes that never get as far as reading rows use a file of headers alone, which keeps sizes
 * near 2 GiB cheap to try. The counting allocator then shows how far the load went before it
 * stopped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/command_ids.h"
#include "imaging/geometry.h"
#include "robustness/robustness_fixture.h"

namespace {

// Decides both which file is written and which block of expectations is checked.
enum class Outcome {
    Loads,     // a small picture, loaded and processable
    Empty,     // loads with no pixels
    TooLarge,  // refused by its size; the image before stays
    NoMemory,  // accepted; the planes asked for are refused by the allocator
};

struct Limit {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    Outcome outcome;
    std::size_t planeSize;  // asked of the allocator, for NoMemory
};

// 715827882 = 2 * 3 * 7 * 11 * 31 * 151 * 331, and 3 * 715827882 =
// 2^31 - 2 is the largest plane of three-byte pixels.
constexpr std::int32_t kWidestRow = 715827881;  // its file row, 2^31 - 4, still fits
// At width 1 a row takes 3 plane bytes but 4 file bytes, so this height passes only because the
// limit is on the plane, not on the sum of the file rows.
constexpr std::int32_t kTallest = 715827882;
// One pixel more would make 2147483649, past the signed 32-bit maximum of 2147483647.
constexpr std::size_t kLargestPlane = 2147483646;

// Limits come in neighbours: 7161 * 99962 * 3 = 2147483646 is accepted, while one more row makes
// 2147505129 and is refused.
const Limit kLimits[] = {
    {"1 x 1", 1, 1, Outcome::Loads, 0},
    {"1 x -1, top-down", 1, -1, Outcome::Loads, 0},
    {"2 x -3, top-down", 2, -3, Outcome::Loads, 0},
    {"0 x 0", 0, 0, Outcome::Empty, 0},
    {"0 x 1", 0, 1, Outcome::Empty, 0},
    {"1 x 0", 1, 0, Outcome::Empty, 0},
    {"0 x -1", 0, -1, Outcome::Empty, 0},
    {"0 x 2^31-1", 0, INT32_MAX, Outcome::Empty, 0},
    {"0 x -(2^31-1)", 0, -INT32_MAX, Outcome::Empty, 0},
    {"widest row x 0", kWidestRow, 0, Outcome::Empty, 0},
    {"width -1", -1, 1, Outcome::TooLarge, 0},
    {"width -1, height 0", -1, 0, Outcome::TooLarge, 0},
    {"width -2^31", INT32_MIN, 1, Outcome::TooLarge, 0},
    {"width -2^31, height 0", INT32_MIN, 0, Outcome::TooLarge, 0},
    {"width 2^31-1", INT32_MAX, 1, Outcome::TooLarge, 0},
    {"height -2^31", 1, INT32_MIN, Outcome::TooLarge, 0},
    {"height -2^31, width 0", 0, INT32_MIN, Outcome::TooLarge, 0},
    {"height 2^31-1", 1, INT32_MAX, Outcome::TooLarge, 0},
    {"widest row", kWidestRow, 1, Outcome::NoMemory, 2147483643},
    {"one pixel wider: file row 2^31", kWidestRow + 1, 1, Outcome::TooLarge, 0},
    {"one pixel wider, no rows", kWidestRow + 1, 0, Outcome::TooLarge, 0},
    {"tallest column", 1, kTallest, Outcome::NoMemory, kLargestPlane},
    {"one row taller", 1, kTallest + 1, Outcome::TooLarge, 0},
    {"tallest column, top-down", 1, -kTallest, Outcome::NoMemory, kLargestPlane},
    {"one row taller, top-down", 1, -kTallest - 1, Outcome::TooLarge, 0},
    {"largest plane, 7161 x 99962", 7161, 99962, Outcome::NoMemory, kLargestPlane},
    {"one row taller, 7161 x 99963", 7161, 99963, Outcome::TooLarge, 0},
    {"one column wider, 7162 x 99962", 7162, 99962, Outcome::TooLarge, 0},
    {"largest plane, top-down", 99962, -7161, Outcome::NoMemory, kLargestPlane},
    {"one row taller, top-down", 99962, -7162, Outcome::TooLarge, 0},
};

// The sign of the height picks the row order; `TopDownBmp` negates the height itself, so `picture`
// always has a positive one.
Bytes FileFor(const Limit& limit, const TestPlane& picture) {
    if (limit.outcome != Outcome::Loads) return HeaderOnlyBmp(limit.width, limit.height);
    return limit.height < 0 ? TopDownBmp(picture) : BottomUpBmp(picture);
}

TEST_F(RobustnessTest, HeaderFieldsAtTheirLimits) {
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(testing::Message()
                     << limit.name << ": " << limit.width << " x " << limit.height);
        const std::string before = LoadPrevious();
        // The absolute value of INT32_MIN does not fit in 32 bits. The 0 is a placeholder, as the
        // refused cases never read `height`.
        const std::int32_t height = limit.height == INT32_MIN ? 0 : std::abs(limit.height);
        // Pixels are made only for the small cases; building them for the widest row would itself
        // take about 2 GB.
        const TestPlane picture = limit.outcome == Outcome::Loads
                                      ? DistinctPicture(limit.width, height)
                                      : FilledPlane(0, 0, 0);
        const std::string path = dir.Write("limit.bmp", FileFor(limit, picture));
        // Armed after `LoadPrevious`, so the first plane of this load is the one refused.
        if (limit.outcome == Outcome::NoMemory) allocator.failAt = allocator.allocations + 1;
        // Drops the requests made by `LoadPrevious`, leaving those of this load alone.
        allocator.sizes.clear();

        const std::int32_t result = doc.LoadBmpFile(path);
        if (result == 1) doc.ShowLoadedImage(path);

        switch (limit.outcome) {
            case Outcome::Loads:
            case Outcome::Empty:
                EXPECT_EQ(result, 1);
                EXPECT_TRUE(host.messages.empty());
                EXPECT_EQ(host.titles.back(), path);
                EXPECT_EQ(g_geometry.width, limit.width);
                EXPECT_EQ(g_geometry.height, height);
                // Four equal planes are asked for even when the picture is empty, then with size
                // 0.
                EXPECT_EQ(allocator.sizes, std::vector<std::size_t>(4, picture.bytes.size()));
                if (limit.outcome == Outcome::Loads) {
                    EXPECT_TRUE(PlanesEqual(picture, doc.m_pOriginal));
                    ExpectProcessable(picture);
                } else {
                    EXPECT_EQ(g_geometry.planeSize, 0);
                    // Keeps the nominal sides, such as 0 x 2147483647, because `ExpectProcessable`
                    // compares them though there are no pixels.
                    ExpectProcessable(FilledPlane(limit.width, height, 0));
                }
                break;
            case Outcome::TooLarge:
                EXPECT_EQ(result, 0);
                EXPECT_EQ(host.messages, std::vector<std::string>{"BMP Inf. Header画像サイズ異常"});
                // The size check has to come before any request for memory.
                EXPECT_TRUE(allocator.sizes.empty());
                EXPECT_EQ(host.titles.back(), before);
                EXPECT_EQ(g_imageLoaded, -1);
                EXPECT_TRUE(PlanesEqual(previous, doc.m_pOriginal));
                ExpectProcessable(previous);
                break;
            case Outcome::NoMemory:
                EXPECT_EQ(result, 0);
                EXPECT_EQ(host.messages, std::vector<std::string>{"空きメモリ不足"});
                // A single entry: the load gives up at the first refusal and does not ask for the
                // other three planes.
                EXPECT_EQ(allocator.sizes, std::vector<std::size_t>{limit.planeSize});
                // Back to the start-up state: nothing left to read a missing plane.
                EXPECT_EQ(g_imageLoaded, 0);
                EXPECT_EQ(g_geometry.planeSize, 0);
                EXPECT_EQ(doc.m_pOriginal, nullptr);
                EXPECT_FALSE(LeftSurface.Exists());
                EXPECT_FALSE(RightSurface.Exists());
                EXPECT_EQ(host.popupsShown,
                          (std::array<bool, 6>{true, false, false, false, true, false}));
                EXPECT_FALSE(Update(ID_GRAPH).m_enabled);
                // Disarms the refusal first, then shows that an ordinary load works again from the
                // emptied state.
                allocator.failAt = 0;
                LoadPrevious();
                ExpectProcessable(previous);
                break;
        }
        // Has to be balanced on every way out of the loader, refusals included.
        EXPECT_EQ(host.waitDepth, 0);
    }
}

}  // namespace
