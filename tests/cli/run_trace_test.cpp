// --trace: each number it reports against the planes and the worked sums.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "file_contents.h"
#include "support/bmp_fixtures.h"
#include "support/plane_text.h"
#include "tool_outcome.h"

namespace {

// The options come by value because they are edited here: the input path goes in front and --trace
// last, so a case lists only the switches it is about.
Outcome RunTraced(const std::string& input, std::vector<std::string> options) {
    options.insert(options.begin(), input);
    options.push_back("--trace");
    return RunTool(options);
}

// The line breaks are dropped, and empty text gives an empty vector, which is what a case
// expecting no trace compares with.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sums per pixel: S = blue + green + red, W = 3 blue + 6 green + red.
//   S: 30 600 180 180 61 / 3 6 100 100 100      W: 100 2000 540 660 181 / 10 20 300 600 100
TestPlane Colours() {
    // clang-format off
    return ColourPlane(5, 2, {
        10, 10, 10,  200, 200, 200,  30, 60, 90,  90, 60, 30,   10, 20, 31,
        1, 1, 1,     2, 2, 2,        100, 0, 0,   0, 100, 0,    0, 0, 100,
    });
    // clang-format on
}

TEST(RunTrace, StretchThresholdAndBlackShare) {
    TempDir dir;
    const std::string input = dir.Write("colours.bmp", BottomUpBmp(Colours()));
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> lines;
    };
    // The ranges are the largest sum less the smallest: 600 - 3 = 597 for S and 2000 - 10 = 1990
    // for W. For batch, S / 3 gives 10 200 60 60 20 / 1 2 33 33 33; the expected count of 4 is the
    // levels strictly below 33 (10, 20, 1 and 2), with the three pixels at 33 left white.
    const Case cases[] = {
        {"a fixed grey method decides nothing", {"--grey", "mono"}, {}},
        {"mono2 reports the sums",
         {"--grey", "mono2"},
         {"grey mono2: Smin 3", "grey mono2: Smax 600", "grey mono2: range 597"}},
        {"hls2 reports the weighted sums",
         {"--grey", "hls2"},
         {"grey hls2: Wmin 10", "grey hls2: Wmax 2000", "grey hls2: range 1990"}},
        {"batch reports its threshold and black share",
         {"--grey", "mono", "--bin", "batch"},
         {"bin batch: threshold 33", "bin batch: black 4 of 10 pixels (40.00%)"}},
        {"every operation reports its black share",
         {"--grey", "mono", "--bin", "batch", "--op", "expand", "--op", "shrink"},
         {"bin batch: threshold 33", "bin batch: black 4 of 10 pixels (40.00%)",
          "op 1 expand: black 9 of 10 pixels (90.00%)",
          "op 2 shrink: black 0 of 10 pixels (0.00%)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome traced = RunTraced(input, c.options);
        EXPECT_EQ(traced.status, kCliExitOk);
        // The whole of standard error is compared, so an extra, missing or reordered line fails
        // too.
        EXPECT_EQ(Lines(traced.err), c.lines);
    }
}

std::int64_t Number(const std::smatch& match, int group) { return std::stoll(match[group]); }

// A thick figure that takes several sweeps to thin, away from the border.
TestPlane ThickFigure() {
    // The rows that end in # reach the last column, so the figure as drawn has three black pixels
    // on the right edge; the count on the border has to enter the sum below.
    return PlaneFromText({
        "..............",
        ".#########....",
        ".#########....",
        ".#########....",
        ".##########...",
        "..#########...",
        "..############",
        "..############",
        "..........####",
        "..............",
    });
}

// Black pixels on the outermost rows and columns of a 24-bit bottom-up BMP,
// which thinning whitens before its first pass.
std::int64_t BlackOnBorder(const std::vector<std::uint8_t>& file, std::int32_t width,
                           std::int32_t height) {
    // Rows are padded to a multiple of four bytes: a width of 14 takes 42 bytes of pixels and 44
    // in the file.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::int64_t black = 0;
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const bool border = row == 0 || column == 0 || row == height - 1 || column == width - 1;
            // The pixels start at byte 54, and + 2 picks the third byte of each. A corner is
            // counted once, and the bottom-up order makes no difference because the border test is
            // symmetric.
            black += border && file.at(54 + row * rowBytes + column * 3 + 2) == 0;
        }
    }
    return black;
}

TEST(RunTrace, ThinningCountsAddUpToTheBlackPixelsRemoved) {
    TempDir dir;
    const std::string input = dir.Write("figure.bmp", BottomUpBmp(ThickFigure()));
    const std::string binary = dir.Path("binary.bmp");
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::string> args{input,   "--grey",   "mono", "--bin",
                                        "local", "--output", binary};
    // This run stops after the binarization and saves its picture, made with the same grey and
    // binarization options as the traced runs, so the border can be counted before any thinning.
    ASSERT_EQ(RunCliCommandLine(args, out, err), kCliExitOk);
    const std::int64_t onBorder = BlackOnBorder(ReadBytes(binary), 14, 10);
    for (const char* op : {"thin", "thin2"}) {
        SCOPED_TRACE(op);
        const Outcome traced = RunTraced(input, {"--grey", "mono", "--bin", "local", "--op", op});
        ASSERT_EQ(traced.status, kCliExitOk) << traced.err;
        // Each pattern must match a whole line, so a pass line cannot also be taken for a sweep
        // line. The black pattern fits both the binarization and the operation, and 140 is 14 x
        // 10.
        const std::regex pass("op 1 \\w+: sweep (\\d+) pass (\\d+) removed (\\d+)");
        const std::regex sweep("op 1 \\w+: sweep (\\d+) removed (\\d+)");
        const std::regex black("\\w+ [\\w ]*: black (\\d+) of 140 pixels .*");
        std::vector<std::int64_t> blacks;
        std::int64_t passTotal = 0;
        std::int64_t sweepTotal = 0;
        std::int64_t sweeps = 0;
        // Starting at -1 keeps a trace without sweep lines from looking like one whose last sweep
        // removed nothing.
        std::int64_t lastSweep = -1;
        for (const std::string& line : Lines(traced.err)) {
            std::smatch match;
            if (std::regex_match(line, match, pass)) {
                passTotal += Number(match, 3);
            } else if (std::regex_match(line, match, sweep)) {
                // Sweeps must be numbered 1, 2, 3 and so on without a gap.
                EXPECT_EQ(Number(match, 1), ++sweeps);
                lastSweep = Number(match, 2);
                sweepTotal += lastSweep;
            } else if (std::regex_match(line, match, black)) {
                blacks.push_back(Number(match, 1));
            }
        }
        // The sum below indexes both counts: the first is black after the binarization, the second
        // black after the thinning.
        ASSERT_EQ(blacks.size(), 2u) << traced.err;
        EXPECT_EQ(passTotal, sweepTotal);
        EXPECT_EQ(blacks[0] - onBorder - sweepTotal, blacks[1]);
        // One sweep is all that thin makes, while thin2 repeats until a sweep removes nothing, and
        // that empty sweep is reported as well.
        if (std::string(op) == "thin") {
            EXPECT_EQ(sweeps, 1);
        } else {
            EXPECT_GT(sweeps, 2);
            EXPECT_EQ(lastSweep, 0);
        }
    }
}

}  // namespace
