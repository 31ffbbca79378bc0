#include "imaging/thinning.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/plane_text.h"
#include "two_plane_refusals.h"

namespace {

constexpr std::uint8_t kScratch = 0x5A;  // neither black nor white

TestPlane Scratch(const TestPlane& like) { return FilledPlane(like.width, like.height, kScratch); }

// --- Thin and ThinToStable ---------------------------------------------------

struct ThinCase {
    std::string_view name;
    TestPlane input;
    TestPlane afterThreePasses;  // what Thin leaves in the first plane
    TestPlane oneSweep;          // what Thin leaves in the second plane
    TestPlane stable;            // what ThinToStable leaves in both
};

// A case whose only removals fall in the first two passes of the first
// sweep: both operations leave `result` in both planes.
ThinCase Settles(std::string_view name, TestPlane input, const TestPlane& result) {
    return {name, std::move(input), result, result, result};
}

std::vector<ThinCase> ThinCases() {
    return {
        Settles("2x2 block keeps three pixels",
                PlaneFromText({"....", ".##.", ".##.", "...."}),
                PlaneFromText({"....", "..#.", ".##.", "...."})),
        Settles("black 5x5 image keeps five pixels", FilledPlane(5, 5, kBlack),
                PlaneFromText({".....", "...#.", "..##.", ".##..", "....."})),
        Settles("bar 3x5 after one sweep",
                PlaneFromText({".......", ".#####.", ".#####.", ".#####.", "......."}),
                PlaneFromText({".......", ".....#.", "..####.", ".##....", "......."})),
        {"upper-right corner goes in the fourth pass",
         PlaneFromText({".....", ".###.", "..##.", ".#.#.", "....."}),
         PlaneFromText({".....", ".###.", "..##.", ".#.#.", "....."}),
         PlaneFromText({".....", ".##..", "..##.", ".#.#.", "....."}),
         PlaneFromText({".....", ".##..", "..##.", ".#.#.", "....."})},
        {"black 7x7 image needs three sweeps",
         FilledPlane(7, 7, kBlack),
         PlaneFromText({".......", ".....#.", "..####.", "...##..", "..###..", ".##....", "......."}),
         PlaneFromText({".......", ".....#.", "..####.", "...##..", "..###..", ".##....", "......."}),
         PlaneFromText({".......", ".....#.", "..####.", "...#...", "..##...", ".##....", "......."})},
        Settles("black border pixels go even in one sweep",
                PlaneFromText({"#....#", "......", "..#...", "......", "#....#"}),
                PlaneFromText({"......", "......", "..#...", "......", "......"})),
        Settles("ring of eight stays",
                PlaneFromText({".....", ".###.", ".#.#.", ".###.", "....."}),
                PlaneFromText({".....", ".###.", ".#.#.", ".###.", "....."})),
        Settles("plus sign stays",
                PlaneFromText({".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."}),
                PlaneFromText({".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."})),
        Settles("width 2 comes out white", FilledPlane(2, 4, kBlack), FilledPlane(2, 4, kWhite)),
        Settles("height 2 comes out white", FilledPlane(5, 2, kBlack), FilledPlane(5, 2, kWhite)),
        Settles("width 1 comes out white", FilledPlane(1, 3, kBlack), FilledPlane(1, 3, kWhite)),
        Settles("height 1 comes out white", FilledPlane(4, 1, kBlack), FilledPlane(4, 1, kWhite)),
        Settles("one pixel comes out white", FilledPlane(1, 1, kBlack), FilledPlane(1, 1, kWhite)),
    };
}

// Thin leaves the third pass in the first plane and the sweep in the second;
// ThinToStable leaves the result in both.
TEST(Thinning, LeavesTheDocumentedPlanesBehind) {
    struct Run {
        std::string_view operation;
        std::int32_t (*thin)(std::uint8_t*, std::uint8_t*);
        TestPlane ThinCase::*first;
        TestPlane ThinCase::*second;
    };
    const Run runs[] = {
        {"Thin", &Thin, &ThinCase::afterThreePasses, &ThinCase::oneSweep},
        {"ThinToStable", &ThinToStable, &ThinCase::stable, &ThinCase::stable},
    };
    for (const ThinCase& c : ThinCases()) {
        for (const Run& run : runs) {
            SCOPED_TRACE(testing::Message() << run.operation << ": " << c.name);
            UseGeometry(c.input.width, c.input.height);
            TestPlane first = c.input;
            TestPlane second = Scratch(c.input);
            EXPECT_EQ(run.thin(first.data(), second.data()), -1);
            EXPECT_TRUE(PlanesEqual(c.*run.first, first.data())) << "first plane";
            EXPECT_TRUE(PlanesEqual(c.*run.second, second.data())) << "second plane";
        }
    }
}

TEST(Thin, RefusesWithoutChangingEitherPlane) {
    ExpectRefusalsChangeNothing(&Thin);
}

TEST(ThinToStable, RefusesWithoutChangingEitherPlane) {
    ExpectRefusalsChangeNothing(&ThinToStable);
}

// --- ThinSweep ---------------------------------------------------------------

struct SweepCase {
    std::string_view name;
    TestPlane input;  // border already white
    std::int32_t firstSweep;
};

TEST(ThinSweep, CountsThePixelsItTurnsWhiteThenNothing) {
    const SweepCase cases[] = {
        {"2x2 block", PlaneFromText({"....", ".##.", ".##.", "...."}), 1},
        {"black 5x5 image", PlaneFromText({".....", ".###.", ".###.", ".###.", "....."}), 4},
        {"bar 3x5", PlaneFromText({".......", ".#####.", ".#####.", ".#####.", "......."}), 8},
        {"single pixel", PlaneFromText({"...", ".#.", "..."}), 0},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestPlane test = Scratch(c.input);
        TestPlane result = c.input;
        const auto sweep = [&] {
            return ThinSweep(test.data(), result.data(), c.input.width, c.input.height, 3,
                             c.input.width * 3);
        };
        EXPECT_EQ(sweep(), c.firstSweep);
        std::int32_t turnedWhite = 0;
        for (std::size_t i = 2; i < c.input.bytes.size(); i += 3) {
            turnedWhite += c.input.bytes[i] == kBlack && result.bytes[i] == kWhite;
        }
        EXPECT_EQ(turnedWhite, c.firstSweep);
        EXPECT_EQ(sweep(), 0);
    }
}

// --- TryRemovePixel ----------------------------------------------------------

// Template d drawn around the centre pixel: '#' must be black, '.' must be
// white, '?' is not examined.
struct TemplatePicture {
    std::int32_t d;
    std::array<std::string_view, 3> rows;
};

constexpr TemplatePicture kTemplates[] = {
    {0, {"###", "?#?", "..."}},  // lower edge
    {1, {"?##", ".##", "..?"}},  // lower-left edge
    {2, {".?#", ".##", ".?#"}},  // left edge
    {3, {"..?", ".##", "?##"}},  // upper-left edge
    {4, {"...", "?#?", "###"}},  // upper edge
    {5, {"?..", "##.", "##?"}},  // upper-right edge
    {6, {"#?.", "##.", "#?."}},  // right edge
    {7, {"##?", "##.", "?.."}},  // lower-right edge
};

TestPlane Fill(const std::array<std::string_view, 3>& rows, char unexamined) {
    std::array<std::string, 3> filled;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        filled[i] = std::string(rows[i]);
        for (char& pixel : filled[i]) {
            if (pixel == '?') pixel = unexamined;
        }
    }
    return PlaneFromText({filled[0], filled[1], filled[2]});
}

// Pass starts k try templates k, k + 1, k + 2 (mod 8).
bool Tried(std::int32_t d, std::int32_t k) {
    return d == k || d == (k + 1) % 8 || d == (k + 2) % 8;
}

TEST(TryRemovePixel, EachTemplateMatchesFromTheThreeStartsThatTryIt) {
    for (const TemplatePicture& picture : kTemplates) {
        for (const char unexamined : {'#', '.'}) {
            const TestPlane test = Fill(picture.rows, unexamined);
            for (std::int32_t k = 0; k < 8; ++k) {
                SCOPED_TRACE(testing::Message() << "template " << picture.d << ", start " << k
                                                << ", unexamined '" << unexamined << "'");
                TestPlane result = Scratch(test);
                TestPlane expected = Scratch(test);
                const bool removed = Tried(picture.d, k);
                if (removed) expected.bytes[12] = expected.bytes[13] = expected.bytes[14] = kWhite;
                EXPECT_EQ(TryRemovePixel(test.data(), result.data(), 3, 9, 1, 1, k), removed ? 1 : 0);
                EXPECT_EQ(result.bytes, expected.bytes);
            }
        }
    }
}

TEST(TryRemovePixel, WhiteMeansLevel255AndOnlyTheLevelByteCounts) {
    // Upper edge: above white, below black.
    TestPlane test = PlaneFromText({"...", ".#.", "###"});
    test.bytes[0] = test.bytes[1] = kBlack;  // blue, green of the upper left: ignored
    TestPlane result = Scratch(test);
    EXPECT_EQ(TryRemovePixel(test.data(), result.data(), 3, 9, 1, 1, 4), 1);

    test.bytes[2] = 254;  // the upper left is no longer white
    result = Scratch(test);
    EXPECT_EQ(TryRemovePixel(test.data(), result.data(), 3, 9, 1, 1, 4), 0);
    EXPECT_TRUE(PlanesEqual(Scratch(test), result.data()));
}

}  // namespace
