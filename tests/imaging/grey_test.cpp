/*
 * Tests the four grey conversions, which receive just a source pointer and take the rest from
 * globals: the image's dimensions from g_geometry and the destination from g_pGrey. A test builds
 * a source plane, calls Prepare to set both globals, runs a method and compares what g_pGrey
 * points at with levels worked out beforehand. A return of -1 stands for a converted plane and 0
 * for a refused call. The two fixed methods derive a level from the pixel's own bytes, while the
 * two stretched ones also depend on the smallest and largest sum in the image.
 */
#include "imaging/grey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "imaging/geometry.h"
#include "support/plane_text.h"

namespace {

using GreyFunction = std::int32_t (*)(const std::uint8_t*);

struct NamedMethod {
    const char* name;
    GreyFunction run;
};

// Two tests walk this table by index and pair entry m with entry m of their own expected levels,
// so a reordered or added entry must be matched there.
constexpr NamedMethod kAllMethods[] = {
    {"GreyMono", GreyMono},
    {"GreyMono2", GreyMono2},
    {"GreyHls", GreyHls},
    {"GreyHls2", GreyHls2},
};

// Points g_pGrey at a plane of the source's size, filled with `fill` so that
// an unwritten pixel shows.
class GreyTest : public ::testing::Test {
   protected:
    // The plane is assigned before its address is taken, because the assignment may replace the
    // buffer. For the same reason a result needed after another Prepare call has to be copied out
    // of grey_ first.
    void Prepare(const TestPlane& source, std::uint8_t fill = 123) {
        UseGeometry(source.width, source.height);
        grey_ = FilledPlane(source.width, source.height, fill);
        g_pGrey = grey_.data();
    }
    // The plane dies with the fixture, so the global must not go on pointing at it when the next
    // test starts.
    void TearDown() override {
        g_pGrey = nullptr;
        g_geometry = ImageGeometry{};
    }
    TestPlane grey_;
};

struct PixelCase {
    const char* name;
    std::uint8_t blue, green, red;
    std::uint8_t mono, hls;
};

// Mono is (blue + green + red) / 3 and hls is (3 * blue + 6 * green + red) / 10, both cut to a
// whole number. For 10, 20, 31 that is 61 / 3 = 20 and 181 / 10 = 18.
constexpr PixelCase kPixelCases[] = {
    {"pure red", 0, 0, 255, 85, 25},
    {"pure green", 0, 255, 0, 85, 153},
    {"pure blue", 255, 0, 0, 85, 76},
    {"white", 255, 255, 255, 255, 255},
    {"mixed 10 20 31", 10, 20, 31, 20, 18},
    {"small sums round down", 1, 1, 0, 0, 0},
    {"black", 0, 0, 0, 0, 0},
};

TEST_F(GreyTest, MonoIsTheSumOverThreeAndHlsTheWeightedSumOverTenForEachPixel) {
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        const TestPlane source = ColourPlane(1, 1, {c.blue, c.green, c.red});
        Prepare(source);
        EXPECT_EQ(GreyMono(source.data()), -1);
        EXPECT_TRUE(PlanesEqual(GreyPlane(1, 1, {c.mono}), g_pGrey));
        // This overwrites the levels GreyMono left in the same plane, so those have to be compared
        // before this call.
        EXPECT_EQ(GreyHls(source.data()), -1);
        EXPECT_TRUE(PlanesEqual(GreyPlane(1, 1, {c.hls}), g_pGrey));
    }
}

TEST_F(GreyTest, FixedMethodsMapEveryPixelOfAPlaneByItself) {
    // All the tabled pixels in one 7 x 2 plane: each level depends on its own
    // pixel alone, wherever it stands.
    std::vector<std::uint8_t> bgr;
    std::vector<std::uint8_t> mono;
    std::vector<std::uint8_t> hls;
    for (int copy = 0; copy < 2; ++copy) {
        for (const PixelCase& c : kPixelCases) {
            bgr.insert(bgr.end(), {c.blue, c.green, c.red});
            mono.push_back(c.mono);
            hls.push_back(c.hls);
        }
    }
    // Seven table entries taken twice make the 14 pixels of this plane, so a change in the length
    // of kPixelCases needs new dimensions here and in the expected planes.
    const TestPlane source = ColourPlane(7, 2, bgr);
    Prepare(source);
    EXPECT_EQ(GreyMono(source.data()), -1);
    EXPECT_TRUE(PlanesEqual(GreyPlane(7, 2, mono), g_pGrey));
    EXPECT_EQ(GreyHls(source.data()), -1);
    EXPECT_TRUE(PlanesEqual(GreyPlane(7, 2, hls), g_pGrey));
}

TEST_F(GreyTest, StretchedMethodsSpreadTheSmallestToLargestSumOverZeroTo255) {
    // (0,0,255), (255,255,255), (10,20,31), (200,100,50) as a 2 x 2 image.
    const TestPlane source =
        ColourPlane(2, 2, {0, 0, 255, 255, 255, 255, 10, 20, 31, 200, 100, 50});
    // A level is (sum - smallest) * 255 / range, cut to a whole number. For the first pixel under
    // GreyMono2 that is (255 - 61) * 255 / 704 = 70, and under GreyHls2 (255 - 181) * 255 / 2369 =
    // 7.
    const struct {
        NamedMethod method;
        std::vector<std::uint8_t> levels;
    } cases[] = {
        {{"GreyMono2", GreyMono2}, {70, 255, 0, 104}},  // S 255 765 61 350, range 704
        {{"GreyHls2", GreyHls2}, {7, 255, 0, 115}},     // W 255 2550 181 1250, range 2369
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.name);
        Prepare(source);
        EXPECT_EQ(c.method.run(source.data()), -1);
        EXPECT_TRUE(PlanesEqual(GreyPlane(2, 2, c.levels), g_pGrey));
    }
}

// In a uniform image the smallest and largest sums are equal, so the range to divide by is 0. The
// stretched methods must still return -1 and give level 0, even for white.
TEST_F(GreyTest, UniformImagesTurnBlackWhenStretchedAndKeepTheirLevelOtherwise) {
    const struct {
        const char* name;
        TestPlane source;
        std::uint8_t mono, mono2, hls, hls2;
    } cases[] = {
        {"1 x 1 pure green", ColourPlane(1, 1, {0, 255, 0}), 85, 0, 153, 0},
        {"3 x 2 white", FilledPlane(3, 2, 255), 255, 0, 255, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Same order as kAllMethods, since m indexes both.
        const std::uint8_t expected[] = {c.mono, c.mono2, c.hls, c.hls2};
        for (std::size_t m = 0; m < std::size(kAllMethods); ++m) {
            SCOPED_TRACE(kAllMethods[m].name);
            Prepare(c.source);
            EXPECT_EQ(kAllMethods[m].run(c.source.data()), -1);
            EXPECT_TRUE(
                PlanesEqual(FilledPlane(c.source.width, c.source.height, expected[m]), g_pGrey));
        }
    }
}

TEST_F(GreyTest, PureRedAndBlueShareTheirSumButNotTheirWeightedSum) {
    const TestPlane source = ColourPlane(2, 1, {0, 0, 255, 255, 0, 0});  // red, blue
    const std::vector<std::uint8_t> expected[] = {
        {85, 85},  // GreyMono: S 255 for both
        {0, 0},    // GreyMono2: no span of S
        {25, 76},  // GreyHls: W 255 and 765
        {0, 255},  // GreyHls2: W stretched from 255..765
    };
    for (std::size_t m = 0; m < std::size(kAllMethods); ++m) {
        SCOPED_TRACE(kAllMethods[m].name);
        Prepare(source);
        EXPECT_EQ(kAllMethods[m].run(source.data()), -1);
        EXPECT_TRUE(PlanesEqual(GreyPlane(2, 1, expected[m]), g_pGrey));
    }
}

// With black and white present the sums run from 0 to 765, or 0 to 2550 when weighted. Stretching
// then computes S * 255 / 765 = S / 3 and W * 255 / 2550 = W / 10, which are the fixed formulas.
TEST_F(GreyTest, StretchedMethodsEqualFixedOnesWhenBlackAndWhiteArePresent) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(9 * 5 * 3));
    for (std::uint8_t& value : bgr) value = static_cast<std::uint8_t>(byte(random));
    // Three bytes make a pixel, so pixel 2 starts at byte 6 and pixel 20 at byte 60. Without these
    // two pixels the random values need not reach both ends of the range.
    for (int i = 0; i < 3; ++i) {
        bgr[static_cast<std::size_t>(6 + i)] = 0;     // pixel 2 black
        bgr[static_cast<std::size_t>(60 + i)] = 255;  // pixel 20 white
    }
    const TestPlane source = ColourPlane(9, 5, bgr);
    const struct {
        NamedMethod fixed, stretched;
    } pairs[] = {
        {{"GreyMono", GreyMono}, {"GreyMono2", GreyMono2}},
        {{"GreyHls", GreyHls}, {"GreyHls2", GreyHls2}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.stretched.name);
        Prepare(source);
        pair.fixed.run(source.data());
        // A copy is needed because the next Prepare refills grey_.
        const TestPlane fixed = grey_;
        Prepare(source, 0);
        pair.stretched.run(source.data());
        EXPECT_TRUE(PlanesEqual(fixed, g_pGrey));
    }
}

TEST_F(GreyTest, EachMethodOverwritesEveryPixelOfTheGreyPlane) {
    const TestPlane source = FilledPlane(4, 3, 255);
    for (const NamedMethod& method : kAllMethods) {
        SCOPED_TRACE(method.name);
        Prepare(source, 77);  // 77 is no level of a white image under any method
        EXPECT_EQ(method.run(source.data()), -1);
        for (std::int32_t row = 0; row < 3; ++row) {
            for (std::int32_t column = 0; column < 4; ++column) {
                EXPECT_NE(grey_.Level(row, column), 77) << row << ", " << column;
            }
        }
    }
}

TEST_F(GreyTest, RefusesWithoutAPlaneOrWithAZeroGeometryValueAndWritesNothing) {
    const TestPlane source = ColourPlane(2, 1, {0, 0, 255, 10, 20, 31});
    const struct {
        const char* name;
        // Takes the source pointer by reference so that a case can null it; the other cases damage
        // a global instead.
        void (*spoil)(const std::uint8_t*& source);
    } refusals[] = {
        {"no source", [](const std::uint8_t*& s) { s = nullptr; }},
        {"no grey plane", [](const std::uint8_t*&) { g_pGrey = nullptr; }},
        {"width 0", [](const std::uint8_t*&) { g_geometry.width = 0; }},
        {"height 0", [](const std::uint8_t*&) { g_geometry.height = 0; }},
        {"bytesPerPixel 0", [](const std::uint8_t*&) { g_geometry.bytesPerPixel = 0; }},
        {"rowStride 0", [](const std::uint8_t*&) { g_geometry.rowStride = 0; }},
    };
    for (const NamedMethod& method : kAllMethods) {
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::string(method.name) + ", " + refusal.name);
            // Has to come before spoil, since Prepare sets g_pGrey again and would undo the
            // damage. It also repairs what the previous case broke.
            Prepare(source, 99);
            const TestPlane before = grey_;
            const std::uint8_t* input = source.data();
            refusal.spoil(input);
            EXPECT_EQ(method.run(input), 0);
            // Reads the plane through grey_ and not g_pGrey, which is null in one of the cases.
            EXPECT_TRUE(PlanesEqual(before, grey_.data()));
        }
    }
}

}  // namespace
