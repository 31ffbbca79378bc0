// The thinning map: each pixel in the colour of the sweep that removed it,
// what the thinning kept black, and what the chain run in the window leaves.
#include "cli/thinning_map.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_run.h"
#include "file_contents.h"
#include "imaging/plane_utils.h"
#include "imaging/thinning.h"
#include "support/bmp_fixtures.h"
#include "support/plane_text.h"
#include "tool_outcome.h"

namespace {

constexpr Rgb kFirst{68, 1, 84};      // the ramp's start, dark violet
constexpr Rgb kMiddle{38, 130, 142};  // its middle, blue-green
constexpr Rgb kLast{253, 231, 37};    // its end, yellow

TEST(ThinningMap, SweepColoursRunEvenlyAlongTheRamp) {
    struct Case {
        std::int32_t sweep;
        std::int32_t sweeps;
        Rgb colour;
    };
    const Case cases[] = {
        {1, 1, kFirst},
        {1, 3, kFirst},
        {2, 3, kMiddle},
        {3, 3, kLast},
        {2, 5, {62, 73, 137}},  // the third of nine steps
        // Halfway between the first two steps: (68 + 72) / 2, (1 + 40) / 2
        // rounded up, (84 + 120) / 2.
        {2, 17, {70, 21, 102}},
        {17, 17, kLast},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SweepColour(c.sweep, c.sweeps), c.colour) << c.sweep << " of " << c.sweeps;
    }
}

// Black 7 x 7: the border is whitened first; the first sweep removes 13
// pixels, the second (4, 4) and the third (3, 4); ten stay (worked in the
// thinning tests). With three sweeps, they take the ramp's start, middle and
// end.
TEST(ThinningMap, ColoursAHandWorkedShapeBySweep) {
    const TestPlane before = FilledPlane(7, 7, kBlack);
    UseGeometry(7, 7);
    TestPlane first = before;
    TestPlane second = FilledPlane(7, 7, 0x5A);
    ThinningRecord record;
    record.sweepOf.assign(49, 0);
    {
        CThinningRecorder recorder(record);
        ThinToStable(first.data(), second.data());
    }
    const ThinningMap map = BuildThinningMap(before.data(), second.data(), g_geometry, record);
    ASSERT_TRUE(map.image.Ok());
    EXPECT_EQ(map.sweeps, 3);
    // B border, 1 2 3 the sweeps, # kept.
    const char* const expected[] = {
        "BBBBBBB", "B1111#B", "B1####B", "B11#31B", "B1##21B", "B##111B", "BBBBBBB",
    };
    const std::map<char, Rgb> colours{
        {'B', kMapBorder}, {'#', kMapKept}, {'1', kFirst}, {'2', kMiddle}, {'3', kLast}};
    for (std::int32_t row = 0; row < 7; ++row) {
        for (std::int32_t column = 0; column < 7; ++column) {
            EXPECT_EQ(map.image.At(map.left + column, map.top + row),
                      colours.at(expected[row][column]))
                << "(" << row << ", " << column << ")";
        }
    }
}

// Through the tool: the map's black pixels are the plane the window shows
// after the chain, and each sweep's colour covers as many pixels as the
// trace says that sweep removed.
TEST(ThinningMap, ToolMapAgreesWithTheWindowAndTheTrace) {
    TempDir dir;
    const TestPlane figure = PlaneFromText({
        "................",
        ".#########......",
        ".#########......",
        ".#########...#..",
        ".##########..#..",
        "..#########..#..",
        "..############..",
        "..############..",
        "..........####..",
        "................",
    });
    const std::string input = dir.Write("figure.bmp", BottomUpBmp(figure));
    const std::string mapPath = dir.Path("map.png");
    const std::string output = dir.Path("out.bmp");
    const Outcome chain = RunTool({input, "--grey", "mono", "--bin", "local", "--op", "thin2",
                                   "--trace", "--thinning-map", mapPath, "--output", output});
    ASSERT_EQ(chain.status, kCliExitOk) << chain.err;

    std::vector<std::int64_t> removed;
    const std::regex sweep("op 1 thin2: sweep (\\d+) removed (\\d+)");
    std::istringstream lines(chain.err);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, sweep)) removed.push_back(std::stoll(match[2]));
    }
    ASSERT_GT(removed.size(), 2u);
    ASSERT_EQ(removed.back(), 0);
    removed.pop_back();
    const auto sweeps = static_cast<std::int32_t>(removed.size());

    const CCanvas map = CCanvas::ReadPng(mapPath);
    ASSERT_TRUE(map.Ok());
    const std::vector<std::uint8_t> bmp = ReadBytes(output);
    std::vector<std::int64_t> coloured(removed.size());
    constexpr std::int32_t kAt = 12;  // the picture's corner on the map
    for (std::int32_t row = 0; row < figure.height; ++row) {
        for (std::int32_t column = 0; column < figure.width; ++column) {
            const Rgb shown = map.At(kAt + column, kAt + row);
            // Bottom-up rows of 48 bytes, red last.
            const bool black = bmp.at(54 + (figure.height - 1 - row) * 48 + column * 3 + 2) == 0;
            EXPECT_EQ(shown == kMapKept, black) << "(" << row << ", " << column << ")";
            for (std::int32_t s = 1; s <= sweeps; ++s)
                coloured[static_cast<std::size_t>(s - 1)] += shown == SweepColour(s, sweeps);
        }
    }
    EXPECT_EQ(coloured, removed);
}

TEST(ThinningMap, UnwritableMapIsAFailure) {
    TempDir dir;
    const std::string input = dir.Write("picture.bmp", BottomUpBmp(DistinctPicture(4, 4)));
    const std::string mapPath = dir.Path("missing/map.png");
    const Outcome chain = RunTool(
        {input, "--grey", "mono", "--bin", "local", "--op", "thin", "--thinning-map", mapPath});
    EXPECT_EQ(chain.status, kCliExitFailure);
    EXPECT_EQ(chain.err, "tessilo-cli: cannot write " + mapPath + ": No such file or directory\n");
}

}  // namespace
