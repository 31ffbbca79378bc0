/*
 * Checks the three binarizations, and the LocalMean they are defined by where they are local,
 * against hand-worked pictures and a slow reference. The methods read their input from globals:
 * UseGrey installs a grey plane as g_pGrey together with its geometry, and Gives runs a method
 * into binary_ and compares the result with a picture in which '.' is white and '#' black. A
 * method returns -1 when it has run and 0 when it refuses.
 */
#include "imaging/binarize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imaging/geometry.h"
#include "support/plane_text.h"

namespace {

using BinarizeFunction = std::int32_t (*)(std::uint8_t*);

struct NamedMethod {
    const char* name;
    BinarizeFunction run;
};

constexpr NamedMethod kBatch{"BinarizeBatch", BinarizeBatch};
constexpr NamedMethod kLocal{"BinarizeLocal", BinarizeLocal};
constexpr NamedMethod kHysteresis{"BinarizeHysteresis", BinarizeHysteresis};
constexpr NamedMethod kAllMethods[] = {kBatch, kLocal, kHysteresis};

// Installs a grey plane as g_pGrey and runs a method into a binary plane that
// starts grey (level 123), so an unwritten pixel shows as '?'.
class BinarizeTest : public ::testing::Test {
   protected:
    void UseGrey(const TestPlane& grey) {
        // The fixture keeps its own copy and g_pGrey points into that, because the argument may be
        // a temporary, as the one from UseLevels is.
        grey_ = grey;
        UseGeometry(grey_.width, grey_.height);
        g_pGrey = grey_.data();
        binary_ = FilledPlane(grey_.width, grey_.height, 123);
    }
    void UseLevels(std::int32_t width, std::int32_t height,
                   const std::vector<std::uint8_t>& levels) {
        UseGrey(GreyPlane(width, height, levels));
    }
    ::testing::AssertionResult Gives(const NamedMethod& method,
                                     std::initializer_list<std::string_view> picture) {
        // Refilled on each call, so a test can run several methods in turn without one result
        // standing in for another.
        binary_ = FilledPlane(grey_.width, grey_.height, 123);
        if (method.run(binary_.data()) != -1) {
            return ::testing::AssertionFailure() << method.name << " did not report -1";
        }
        return PlanesEqual(PlaneFromText(picture), binary_.data());
    }
    void TearDown() override {
        // grey_ goes away with the fixture, so the global must not keep pointing into it.
        g_pGrey = nullptr;
        g_geometry = ImageGeometry{};
    }
    TestPlane grey_;
    TestPlane binary_;
};

// The reading of the definition, one LocalMean per pixel, as a reference for
// the running sums of the two local methods.
TestPlane PlainLocalReading(const TestPlane& grey, bool hysteresis) {
    TestPlane out = FilledPlane(grey.width, grey.height, 0);
    for (std::int32_t row = 0; row < grey.height; ++row) {
        // Each row starts as if a white pixel came before it; only the hysteresis form reads this
        // value.
        bool white = true;
        for (std::int32_t column = 0; column < grey.width; ++column) {
            const std::int32_t mean =
                LocalMean(grey.height, grey.width, row, column, grey.data(), 3, grey.width * 3);
            const std::int32_t level = grey.Level(row, column);
            // Hysteresis favours the colour of the pixel to the left. At a mean of 50, a level of
            // 48 stays white after white and 47 turns black, while after black 51 stays black and
            // 52 is needed to turn white.
            white = hysteresis ? level > (white ? mean - 3 : mean + 1) : level >= mean;
            const auto at = static_cast<std::size_t>((row * grey.width + column) * 3);
            for (int i = 0; i < 3; ++i)
                out.bytes[at + static_cast<std::size_t>(i)] = white ? kWhite : kBlack;
        }
    }
    return out;
}

TEST_F(BinarizeTest, BatchThresholdIsTheUpperMedianLevel) {
    // T is the first level at which the running count exceeds half the pixels, rounded down. For
    // 10 20 30 40 half is 2 and the counts run 1, 2, 3, so T is 30, the upper of the two middle
    // levels; for 10 20 30 half is 1 and T is 20.
    const struct {
        const char* name;
        std::vector<std::uint8_t> levels;
        std::string_view result;
    } cases[] = {
        {"10 10 200 200: T 200", {10, 10, 200, 200}, "##.."},
        {"10 20 30: T 20, equal level white", {10, 20, 30}, "#.."},
        {"10 20 30 40: T 30", {10, 20, 30, 40}, "##.."},
        {"0 255: T 255", {0, 255}, "#."},
        {"single 77: T 77", {77}, "."},
        {"5 5 5 5: T 5", {5, 5, 5, 5}, "...."},
        {"order does not matter", {200, 10, 200, 10}, ".#.#"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevels(static_cast<std::int32_t>(c.levels.size()), 1, c.levels);
        EXPECT_TRUE(Gives(kBatch, {c.result}));
    }
}

TEST_F(BinarizeTest, BatchCountsTheWholeImageAcrossRows) {
    // Nine pixels, half 4: the running count passes 4 at level 50 (3 + 2).
    // clang-format off
    UseLevels(3, 3, {10, 50, 90,
                     10, 50, 90,
                     10, 90, 90});
    EXPECT_TRUE(Gives(kBatch, {"#..",
                               "#..",
                               "#.."}));
    // clang-format on
}

TEST_F(BinarizeTest, LocalMethodsDecideEachPixelOfHandWorkedRowsByItsWindowMean) {
    // Six pixels or fewer fit in each window, so one mean serves the row. In the first case
    // hysteresis compares with 47 while white: 50 and 49 pass, 47 does not. From there it compares
    // with 51, so 50 and 51 stay black and 53 turns white.
    const struct {
        const char* name;
        std::vector<std::uint8_t> levels;
        std::string_view local, hysteresis;
    } cases[] = {
        // Sum 300 over the whole row: M = 50 everywhere.
        {"50 49 47 50 51 53", {50, 49, 47, 50, 51, 53}, ".##...", "..###."},
        // M = 6 / 4 = 1; after white the threshold is -2.
        {"0 1 2 3", {0, 1, 2, 3}, "#...", "...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseLevels(static_cast<std::int32_t>(c.levels.size()), 1, c.levels);
        EXPECT_TRUE(Gives(kLocal, {c.local}));
        EXPECT_TRUE(Gives(kHysteresis, {c.hysteresis}));
    }
}

TEST_F(BinarizeTest, UniformAndSinglePixelImagesComeOutWhite) {
    // In a flat image the mean and the batch threshold both equal the level, and an equal level
    // counts as white. At level 0 the hysteresis bound is -3, which has to stay negative for the
    // pixel to pass. The 14 columns give both clipped windows and, at columns 5 to 8, ones of full
    // width.
    const struct {
        const char* name;
        TestPlane grey;
        std::initializer_list<std::string_view> white;
    } cases[] = {
        {"1 x 1 level 0", FilledPlane(1, 1, 0), {"."}},
        {"1 x 1 level 200", FilledPlane(1, 1, 200), {"."}},
        {"14 x 3 level 90",
         FilledPlane(14, 3, 90),
         {"..............", "..............", ".............."}},
    };
    for (const auto& c : cases) {
        for (const NamedMethod& method : kAllMethods) {
            SCOPED_TRACE(std::string(c.name) + ", " + method.name);
            UseGrey(c.grey);
            EXPECT_TRUE(Gives(method, c.white));
        }
    }
}

TEST_F(BinarizeTest, HysteresisStartsEveryRowWhite) {
    // Sum 20 over the 2 x 2 image: M = 5. Row 0 ends black; the 5 that opens
    // row 1 would stay black after it (threshold 6) but is white (threshold 2).
    // clang-format off
    UseLevels(2, 2, {10, 0,
                      5, 5});
    EXPECT_TRUE(Gives(kHysteresis, {".#",
                                    ".."}));
    // clang-format on
}

TEST_F(BinarizeTest, AfterABlackPixelAMeanOf254Or255KeepsEveryLevelBlack) {
    // All 255 but one 200 at (5, 5). Its window holds 121 pixels of sum 30800:
    // M = 254, so it turns black; every pixel to its right has M 254 or 255,
    // a threshold of 255 or 256, and stays black even at level 255.
    std::vector<std::uint8_t> levels(12 * 11, 255);
    levels[5 * 12 + 5] = 200;
    UseLevels(12, 11, levels);
    const std::string_view white = "............";
    // clang-format off
    EXPECT_TRUE(Gives(kHysteresis, {white, white, white, white, white,
                                    ".....#######",
                                    white, white, white, white, white}));
    // Without hysteresis no pixel depends on its neighbour's result: 255 is at least any mean, so
    // the 200 alone is black.
    EXPECT_TRUE(Gives(kLocal, {white, white, white, white, white,
                               ".....#......",
                               white, white, white, white, white}));
    // clang-format on
}

TEST_F(BinarizeTest, LocalMeanDividesTheClippedWindowSumByColumnsThenRows) {
    // 6 x 6: every window is the whole image; sum 35 * 27 + 55 = 1000, and
    // 1000 / 6 / 6 = 27.
    std::vector<std::uint8_t> levels(36, 27);
    levels[14] = 55;
    const TestPlane grey = GreyPlane(6, 6, levels);
    // Row 0 reaches down to row 5 and row 5 up to row 0, and columns likewise, so the position
    // must not matter.
    for (std::int32_t row = 0; row < 6; ++row) {
        for (std::int32_t column = 0; column < 6; ++column) {
            EXPECT_EQ(LocalMean(6, 6, row, column, grey.data(), 3, 18), 27)
                << row << ", " << column;
        }
    }
}

TEST_F(BinarizeTest, LocalMeanReachesFivePixelsEachWay) {
    // One 255 at the start of a 13-pixel line: the windows of positions 0 to 5
    // hold it (6 to 11 pixels wide), those of 6 and beyond do not.
    std::vector<std::uint8_t> levels(13, 0);
    levels[0] = 255;
    // The divisor is the clipped width: 255 / 6 = 42 at position 0, 255 / 7 = 36 at position 1,
    // down to 255 / 11 = 23 at position 5. The same line is laid across and down, so clipping by
    // columns and by rows is checked separately.
    const std::int32_t expected[13] = {42, 36, 31, 28, 25, 23, 0, 0, 0, 0, 0, 0, 0};
    const TestPlane across = GreyPlane(13, 1, levels);
    const TestPlane down = GreyPlane(1, 13, levels);
    for (std::int32_t i = 0; i < 13; ++i) {
        EXPECT_EQ(LocalMean(1, 13, 0, i, across.data(), 3, 39), expected[i]) << "column " << i;
        EXPECT_EQ(LocalMean(13, 1, i, 0, down.data(), 3, 3), expected[i]) << "row " << i;
    }
}

TEST_F(BinarizeTest, RunningSumsMatchAPlainLocalMeanPerPixel) {
    // The sizes lie around the 11-pixel window: sides too short for a full one, sides of 11 to 13
    // where it fits once or moves a step or two, and longer ones where pixels both enter and leave
    // the running sums.
    const struct {
        std::int32_t width, height;
    } sizes[] = {{1, 1},   {1, 17},  {17, 1},  {6, 6},   {7, 11}, {11, 12},
                 {12, 13}, {13, 12}, {40, 33}, {33, 40}, {3, 50}, {50, 3}};
    // The narrow band keeps levels close to the mean, so that the pixel to the left often decides
    // under hysteresis. The bright one brings means near 255, where the bound after a black pixel
    // can exceed every level.
    const struct {
        const char* name;
        int low, high;
    } spreads[] = {{"full range", 0, 255}, {"narrow band", 100, 108}, {"bright", 245, 255}};
    std::mt19937 random(2024);
    for (const auto& size : sizes) {
        for (const auto& spread : spreads) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                         spread.name);
            std::uniform_int_distribution<int> level(spread.low, spread.high);
            std::vector<std::uint8_t> levels(static_cast<std::size_t>(size.width * size.height));
            for (std::uint8_t& value : levels) value = static_cast<std::uint8_t>(level(random));
            UseLevels(size.width, size.height, levels);
            for (bool hysteresis : {false, true}) {
                const NamedMethod& method = hysteresis ? kHysteresis : kLocal;
                SCOPED_TRACE(method.name);
                EXPECT_EQ(method.run(binary_.data()), -1);
                EXPECT_TRUE(PlanesEqual(PlainLocalReading(grey_, hysteresis), binary_.data()));
            }
        }
    }
}

TEST_F(BinarizeTest, RefusesWithoutAPlaneOrWithAZeroGeometryValueAndWritesNothing) {
    const struct {
        const char* name;
        // The destination comes by reference so that a case can null the argument itself; the
        // other cases spoil a global.
        void (*spoil)(std::uint8_t*& destination);
    } refusals[] = {
        {"no grey plane", [](std::uint8_t*&) { g_pGrey = nullptr; }},
        {"no destination", [](std::uint8_t*& d) { d = nullptr; }},
        {"width 0", [](std::uint8_t*&) { g_geometry.width = 0; }},
        {"height 0", [](std::uint8_t*&) { g_geometry.height = 0; }},
        {"bytesPerPixel 0", [](std::uint8_t*&) { g_geometry.bytesPerPixel = 0; }},
        {"rowStride 0", [](std::uint8_t*&) { g_geometry.rowStride = 0; }},
    };
    for (const NamedMethod& method : kAllMethods) {
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::string(method.name) + ", " + refusal.name);
            // Installs the planes and geometry afresh, since the case before left a null pointer
            // or a zero behind and would otherwise cause this refusal too.
            UseLevels(3, 2, {0, 40, 80, 120, 160, 200});
            const TestPlane greyBefore = grey_;
            const TestPlane binaryBefore = binary_;
            std::uint8_t* destination = binary_.data();
            refusal.spoil(destination);
            EXPECT_EQ(method.run(destination), 0);
            // Looks at binary_ and not at destination, which is null in one of the cases.
            EXPECT_TRUE(PlanesEqual(binaryBefore, binary_.data()));
            EXPECT_TRUE(PlanesEqual(greyBefore, grey_.data()));
        }
    }
}

}  // namespace
