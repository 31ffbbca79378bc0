#include "imaging/thinning.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imaging/plane_utils.h"
#include "imaging/thinning_record.h"
#include "plane_layouts.h"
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
        Settles("2x2 block keeps three pixels", PlaneFromText({"....", ".##.", ".##.", "...."}),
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
        {"black 7x7 image needs three sweeps", FilledPlane(7, 7, kBlack),
         PlaneFromText(
             {".......", ".....#.", "..####.", "...##..", "..###..", ".##....", "......."}),
         PlaneFromText(
             {".......", ".....#.", "..####.", "...##..", "..###..", ".##....", "......."}),
         PlaneFromText(
             {".......", ".....#.", "..####.", "...#...", "..##...", ".##....", "......."})},
        Settles("black border pixels go even in one sweep",
                PlaneFromText({"#....#", "......", "..#...", "......", "#....#"}),
                PlaneFromText({"......", "......", "..#...", "......", "......"})),
        Settles("ring of eight stays", PlaneFromText({".....", ".###.", ".#.#.", ".###.", "....."}),
                PlaneFromText({".....", ".###.", ".#.#.", ".###.", "....."})),
        Settles("plus sign stays",
                PlaneFromText(
                    {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."}),
                PlaneFromText(
                    {".......", "...#...", "...#...", ".#####.", "...#...", "...#...", "......."})),
        Settles("width 2 comes out white", FilledPlane(2, 4, kBlack), FilledPlane(2, 4, kWhite)),
        Settles("height 2 comes out white", FilledPlane(5, 2, kBlack), FilledPlane(5, 2, kWhite)),
        Settles("width 1 comes out white", FilledPlane(1, 3, kBlack), FilledPlane(1, 3, kWhite)),
        Settles("height 1 comes out white", FilledPlane(4, 1, kBlack), FilledPlane(4, 1, kWhite)),
        Settles("one pixel comes out white", FilledPlane(1, 1, kBlack), FilledPlane(1, 1, kWhite)),
    };
}

// Thin leaves the third pass in the first plane and the sweep in the second;
// ThinToStable leaves the result in both.
TEST(Thinning, ThinLeavesTheThirdPassInTheFirstPlaneAndThinToStableTheResultInBoth) {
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

TEST(Thin, RefusesWithoutChangingEitherPlane) { ExpectRefusalsChangeNothing(&Thin); }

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
                EXPECT_EQ(TryRemovePixel(test.data(), result.data(), 3, 9, 1, 1, k),
                          removed ? 1 : 0);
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

// --- What the sweeps report ------------------------------------------------

using PassCounts = std::array<std::int32_t, kThinPasses>;
using ThinOperation = std::int32_t (*)(std::uint8_t*, std::uint8_t*);

struct Recorded {
    ThinningRecord record;
    TestPlane second;  // the result, back in the packed layout
};

// Runs `thin` on `input` laid out as `layout` under a recorder that wants
// the sweep of every pixel.
Recorded RunRecorded(ThinOperation thin, const TestPlane& input, const PlaneLayout& layout) {
    g_geometry = LayoutGeometry(input.width, input.height, layout);
    LaidPlane first = LayOut(input.bytes, g_geometry);
    LaidPlane second = LayOut(Scratch(input).bytes, g_geometry);
    Recorded recorded;
    recorded.record.sweepOf.assign(static_cast<std::size_t>(input.width) * input.height, 0);
    {
        CThinningRecorder recorder(recorded.record);
        EXPECT_EQ(thin(first.data(), second.data()), -1);
    }
    recorded.second = TestPlane{input.width, input.height, Packed(second)};
    return recorded;
}

// The sweep that removed each pixel, worked out without a recorder from the
// planes of whole sweeps one after another: 0 where no sweep did.
struct SweepByPlanes {
    std::vector<std::int32_t> sweepOf;
    std::vector<std::int32_t> removed;  // per sweep
};

SweepByPlanes SweepsOneByOne(const TestPlane& input, bool untilStable) {
    TestPlane result = input;
    WhitenBorder(result.data(), input.width, input.height, 3, input.width * 3);
    TestPlane test = Scratch(input);
    SweepByPlanes sweeps;
    sweeps.sweepOf.assign(static_cast<std::size_t>(input.width) * input.height, 0);
    for (std::int32_t sweep = 1;; ++sweep) {
        const TestPlane before = result;
        sweeps.removed.push_back(
            ThinSweep(test.data(), result.data(), input.width, input.height, 3, input.width * 3));
        for (std::size_t pixel = 0; pixel < sweeps.sweepOf.size(); ++pixel) {
            if (before.bytes[pixel * 3 + 2] == kBlack && result.bytes[pixel * 3 + 2] == kWhite)
                sweeps.sweepOf[pixel] = sweep;
        }
        if (!untilStable || sweeps.removed.back() == 0) return sweeps;
    }
}

std::int32_t Total(const PassCounts& counts) {
    std::int32_t total = 0;
    for (const std::int32_t count : counts) total += count;
    return total;
}

// Per pass, as worked out by hand for the figures above.
TEST(ThinningRecord, ReportsWhatEachPassOfTheWorkedFiguresRemoves) {
    struct Case {
        std::string_view name;
        TestPlane input;
        std::vector<PassCounts> thin;
        std::vector<PassCounts> thinToStable;
    };
    const Case cases[] = {
        {"2x2 block: its upper-left pixel in pass 1",
         PlaneFromText({"....", ".##.", ".##.", "...."}),
         {{1, 0, 0, 0}},
         {{1, 0, 0, 0}, {0, 0, 0, 0}}},
        {"black 5x5 image: three in pass 1, one in pass 2",
         FilledPlane(5, 5, kBlack),
         {{3, 1, 0, 0}},
         {{3, 1, 0, 0}, {0, 0, 0, 0}}},
        {"bar 3x5: five in pass 1, three in pass 2",
         PlaneFromText({".......", ".#####.", ".#####.", ".#####.", "......."}),
         {{5, 3, 0, 0}},
         {{5, 3, 0, 0}, {0, 0, 0, 0}}},
        {"upper-right corner in pass 4",
         PlaneFromText({".....", ".###.", "..##.", ".#.#.", "....."}),
         {{0, 0, 0, 1}},
         {{0, 0, 0, 1}, {0, 0, 0, 0}}},
        {"too small for any template: one sweep, empty",
         FilledPlane(2, 4, kBlack),
         {{0, 0, 0, 0}},
         {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        for (const PlaneLayout& layout : kPlaneLayouts) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << layout.name);
            EXPECT_EQ(RunRecorded(&Thin, c.input, layout).record.removed, c.thin);
            EXPECT_EQ(RunRecorded(&ThinToStable, c.input, layout).record.removed, c.thinToStable);
        }
    }
}

// Black 7 x 7: the border whitening leaves 25 black pixels; the first sweep
// takes 13; the second takes (4, 4) and the third (3, 4), each in pass 2 by
// template 7 (above, upper left and left black; right, lower right and below
// white); the fourth takes none.
TEST(ThinningRecord, NumbersEachPixelByTheSweepThatRemovedIt) {
    const TestPlane input = FilledPlane(7, 7, kBlack);
    const std::vector<std::int32_t> expected = {
        0, 0, 0, 0, 0, 0, 0,  //
        0, 1, 1, 1, 1, 0, 0,  //
        0, 1, 0, 0, 0, 0, 0,  //
        0, 1, 1, 0, 3, 1, 0,  //
        0, 1, 0, 0, 2, 1, 0,  //
        0, 0, 0, 1, 1, 1, 0,  //
        0, 0, 0, 0, 0, 0, 0,  //
    };
    for (const PlaneLayout& layout : kPlaneLayouts) {
        SCOPED_TRACE(layout.name);
        const Recorded recorded = RunRecorded(&ThinToStable, input, layout);
        ASSERT_EQ(recorded.record.removed.size(), 4u);
        EXPECT_EQ(Total(recorded.record.removed[0]), 13);
        EXPECT_EQ(recorded.record.removed[1], (PassCounts{0, 1, 0, 0}));
        EXPECT_EQ(recorded.record.removed[2], (PassCounts{0, 1, 0, 0}));
        EXPECT_EQ(recorded.record.removed[3], (PassCounts{0, 0, 0, 0}));
        EXPECT_EQ(recorded.record.sweepOf, expected);
    }
}

// Random figures of every density, and one large enough that a sweep splits
// its rows between two threads: each layout's record, whichever form of the
// sweep ran, tells what sweeping one sweep at a time shows, pass by pass the
// same numbers as the plain reading, and recording leaves the planes as they
// are without a recorder.
TEST(ThinningRecord, AgreesWithTheSweepsOneByOneInEveryLayout) {
    std::mt19937 random(13);
    struct Figure {
        std::int32_t width;
        std::int32_t height;
        std::int32_t blackPercent;
    };
    const Figure figures[] = {{37, 29, 50}, {130, 70, 85}, {70, 130, 97}, {1024, 1024, 90}};
    for (const Figure& f : figures) {
        TestPlane input = FilledPlane(f.width, f.height, kWhite);
        std::bernoulli_distribution black(f.blackPercent / 100.0);
        for (std::size_t at = 0; at < input.bytes.size(); at += 3) {
            if (black(random)) input.bytes[at] = input.bytes[at + 1] = input.bytes[at + 2] = kBlack;
        }
        const bool large = f.width * f.height >= 1 << 20;
        for (const bool untilStable : {false, true}) {
            // The large figure is there for the split sweep of Thin.
            if (large && untilStable) continue;
            SCOPED_TRACE(testing::Message() << f.width << " x " << f.height << ", "
                                            << (untilStable ? "ThinToStable" : "Thin"));
            const ThinOperation thin = untilStable ? &ThinToStable : &Thin;
            const SweepByPlanes expected = SweepsOneByOne(input, untilStable);
            std::vector<PassCounts> plainReading;
            for (const PlaneLayout& layout : kPlaneLayouts) {
                if (large && layout.filler != 0) continue;
                SCOPED_TRACE(layout.name);
                const Recorded recorded = RunRecorded(thin, input, layout);
                std::vector<std::int32_t> perSweep;
                for (const PassCounts& sweep : recorded.record.removed)
                    perSweep.push_back(Total(sweep));
                EXPECT_EQ(perSweep, expected.removed);
                EXPECT_TRUE(recorded.record.sweepOf == expected.sweepOf);
                if (layout.bytesPerPixel == 4) plainReading = recorded.record.removed;

                UseGeometry(f.width, f.height);
                TestPlane first = input;
                TestPlane second = Scratch(input);
                thin(first.data(), second.data());
                EXPECT_TRUE(PlanesEqual(second, recorded.second.data()));
            }
            for (const PlaneLayout& layout : kPlaneLayouts) {
                if (layout.bytesPerPixel == 4 || (large && layout.filler != 0)) continue;
                EXPECT_EQ(RunRecorded(thin, input, layout).record.removed, plainReading)
                    << layout.name;
            }
        }
    }
}

// Bars across the row where the halves of a sweep meet and across the edges
// of the 64-column words, on a plane large enough for a sweep to take its two
// halves at once: every sweep of thinning until stable removes, pass by pass
// and pixel by pixel, what sweeping one sweep at a time removes, and the
// result is the image with just those pixels whitened.
TEST(ThinningRecord, ThinToStableAgreesAcrossTheHalvesAndTheWordEdges) {
    constexpr std::int32_t kSize = 2048;  // 34 words of bits a row
    TestPlane input = FilledPlane(kSize, kSize, kWhite);
    auto paint = [&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        for (std::int32_t row = top; row < bottom; ++row) {
            for (std::int32_t column = left; column < right; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * kSize + column) * 3;
                input.bytes[at] = input.bytes[at + 1] = input.bytes[at + 2] = kBlack;
            }
        }
    };
    constexpr std::int32_t kMiddle = kSize / 2;
    paint(0, kMiddle - 5, kSize, kMiddle + 4);
    paint(0, kMiddle - 40, kSize, kMiddle - 34);
    for (std::int32_t edge = 64; edge < kSize; edge += 64) {
        paint(edge - 4, 0, edge + 3, kSize);
        paint(edge - 20, kMiddle - 12, edge + 11, kMiddle + 15);
    }

    ThinningRecord bySweeps;
    SweepByPlanes expected;
    {
        CThinningRecorder recorder(bySweeps);
        expected = SweepsOneByOne(input, true);
    }
    const Recorded recorded = RunRecorded(&ThinToStable, input, kPlaneLayouts[0]);
    EXPECT_GT(bySweeps.removed.size(), 3u);
    EXPECT_EQ(recorded.record.removed, bySweeps.removed);
    EXPECT_TRUE(recorded.record.sweepOf == expected.sweepOf);

    TestPlane result = input;
    WhitenBorder(result.data(), kSize, kSize, 3, kSize * 3);
    for (std::size_t pixel = 0; pixel < expected.sweepOf.size(); ++pixel) {
        if (expected.sweepOf[pixel] != 0) {
            result.bytes[pixel * 3] = result.bytes[pixel * 3 + 1] = result.bytes[pixel * 3 + 2] =
                kWhite;
        }
    }
    EXPECT_TRUE(PlanesEqual(result, recorded.second.data()));
}

// Recording keeps only what the recorder's lifetime covers; an inner
// recorder takes the thinnings from the outer one while it lives.
TEST(ThinningRecord, OnlyWhileTheRecorderLives) {
    const TestPlane block = PlaneFromText({"....", ".##.", ".##.", "...."});
    const TestPlane black = FilledPlane(5, 5, kBlack);
    auto thin = [](const TestPlane& input) {
        UseGeometry(input.width, input.height);
        TestPlane first = input;
        TestPlane second = Scratch(input);
        Thin(first.data(), second.data());
    };
    ThinningRecord outer;
    ThinningRecord inner;
    {
        CThinningRecorder outerRecorder(outer);
        thin(black);
        {
            CThinningRecorder innerRecorder(inner);
            thin(block);
        }
        thin(black);
    }
    thin(block);
    EXPECT_EQ(outer.removed, (std::vector<PassCounts>{{3, 1, 0, 0}, {3, 1, 0, 0}}));
    EXPECT_EQ(inner.removed, (std::vector<PassCounts>{{1, 0, 0, 0}}));
    EXPECT_EQ(ThinningRecordOfThread(), nullptr);
}

}  // namespace
